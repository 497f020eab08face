#include "platform/prefix.h"

#include "support/scoped_env.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zel::test::ScopedEnv;

TEST(Prefix, EnvironmentVariableWinsAndFolderIsPrivate)
{
    QTemporaryDir tmp;
    const QString wanted = tmp.path() + QStringLiteral("/a/b/prefix");
    ScopedEnv prefix("ZEL_PREFIX", wanted.toLocal8Bit());
    EXPECT_EQ(zel::platform::prefixFolder(), wanted);
    QFileInfo info(wanted);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(zel::platform::prefixPath(QStringLiteral("registry.db")), wanted + QStringLiteral("/registry.db"));
}

TEST(Prefix, FallsBackToXdgDataHome)
{
    QTemporaryDir tmp;
    ScopedEnv prefix("ZEL_PREFIX", QByteArray());
    ScopedEnv dataHome("XDG_DATA_HOME", tmp.path().toLocal8Bit());
    EXPECT_EQ(zel::platform::prefixFolder(), tmp.path() + QStringLiteral("/zel"));
}

} // namespace
