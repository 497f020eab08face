#pragma once

// Test fixture of the store services: a fresh prefix folder per test
// (ZEL_PREFIX), helper executables found beside the test, fixture files.

#include "support/temp_prefix.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zel::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_oldCwd = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(m_oldCwd); }

    /// A path below the test's temporary folder (outside the prefix).
    QString scratch(const QString &name) const { return m_tmp.scratch(name); }

    /// A helper executable built beside the tests.
    static QString binary(const QString &name)
    {
        QString dir = qEnvironmentVariable("ZEL_BIN_DIR");
        if (dir.isEmpty())
            dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
        return dir + QLatin1Char('/') + name;
    }

    /// A fixture file of tests/data/platform.
    static QByteArray testData(const QString &name)
    {
        QString dir = qEnvironmentVariable("ZEL_TEST_DATA");
        if (dir.isEmpty())
            dir = QStringLiteral(ZEL_STORE_TEST_DATA);
        QFile f(dir + QStringLiteral("/platform/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }

    TempPrefix m_tmp;
    const QString m_prefix = m_tmp.path();
    QString m_oldCwd;
};

} // namespace zel::test
