// The store against damaged files, a writer that holds its transaction, and
// names that only a lossless store keeps apart. Every damage is made here.
#include "platform/regfile.h"
#include "platform/registry.h"

#include "platform/store_fixture_p.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zel::platform;

class RegistryFaults : public zel::test::StoreTest {
protected:
    QString db() const { return m_prefix + QStringLiteral("/registry.db"); }

    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Overwrites page `page` (numbered from 1) of a closed database file.
    static void damagePage(const QString &file, qint64 page, int pageSize = 4096)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GE(f.size(), page * pageSize);
        f.seek((page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xff'));
    }

    // The first page of the table or index `name` of a closed database file.
    static qint64 rootPage(const QString &file, const char *name)
    {
        sqlite3 *handle = nullptr;
        qint64 page = 0;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(handle, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                page = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(handle);
        EXPECT_GT(page, 1) << name;
        return page;
    }

    // A key of `count` values in a closed store file.
    void fill(int count)
    {
        auto reg = Registry::openFile(db());
        ASSERT_TRUE(reg);
        auto batch = reg->beginBatch();
        const RegistryKey key = reg->openKey(RegRoot::CurrentUser, "Software\\Big", RegAccess::Create);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(key.writeString(QStringLiteral("value %1").arg(i), QStringLiteral("data of value %1").arg(i)),
                      RegError::None);
        reg->openKey(RegRoot::CurrentUser, "Software\\Big\\Child", RegAccess::Create).writeDWord("n", 1);
        ASSERT_TRUE(batch.commit());
    }
};

TEST_F(RegistryFaults, DamagedPagesFailListingsAndExportsAndAreLeftAlone)
{
    fill(20000);
    const qint64 pages = QFileInfo(db()).size() / 4096;
    damagePage(db(), pages / 3);
    damagePage(db(), pages * 2 / 3);
    const QByteArray before = digest(db());

    QString error;
    auto reg = Registry::openFile(db(), &error);
    ASSERT_TRUE(reg) << error.toStdString();
    const RegistryKey key = reg->openKey(RegRoot::CurrentUser, "Software\\Big");
    ASSERT_TRUE(key.isValid());
    RegError e = RegError::None;
    key.values(&e);
    EXPECT_EQ(e, RegError::Storage);
    EXPECT_TRUE(key.errorText().contains("is damaged")) << key.errorText().toStdString();
    EXPECT_TRUE(key.errorText().contains(db())) << key.errorText().toStdString();

    error.clear();
    EXPECT_TRUE(collectRegTree(*reg, RegRoot::CurrentUser, "Software", &error).isEmpty());
    EXPECT_TRUE(error.contains("is damaged")) << error.toStdString();
    reg.reset();

    // The tool fails the same way, and a failed export keeps the old file.
    const QString backup = scratch("backup.reg");
    writeFile(backup, "old");
    for (const QStringList &args :
         {QStringList{"query", "HKCU\\Software\\Big"}, QStringList{"export", "HKCU\\Software", backup}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess tool;
        tool.start(binary("zelreg"), args);
        ASSERT_TRUE(tool.waitForFinished(20000));
        EXPECT_EQ(tool.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        EXPECT_TRUE(err.contains("is damaged") && err.contains(db())) << err.toStdString();
    }
    EXPECT_EQ(digest(backup), QCryptographicHash::hash("old", QCryptographicHash::Sha256));
    EXPECT_EQ(digest(db()), before);
}

// A key looked up through a damaged page is a failure, never a missing key:
// neither the API nor zelreg takes it for one, and the file stays as it was.
TEST_F(RegistryFaults, ALookupThroughADamagedPageIsAFailureNotAMissingKey)
{
    fill(10);
    damagePage(db(), rootPage(db(), "sqlite_autoindex_keys_1"));
    const QByteArray before = digest(db());

    auto reg = Registry::openFile(db());
    ASSERT_TRUE(reg);
    RegError e = RegError::None;
    EXPECT_FALSE(reg->keyExists(RegRoot::CurrentUser, "Software\\Big", &e));
    EXPECT_EQ(e, RegError::Storage);
    EXPECT_TRUE(reg->errorText().contains("is damaged") && reg->errorText().contains(db()))
        << reg->errorText().toStdString();
    reg.reset();

    QProcess tool;
    tool.start(binary("zelreg"), {"delete", "HKCU\\Software\\Big", "value 1"});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(err.contains("is damaged") && !err.contains("not found")) << err.toStdString();
    EXPECT_EQ(digest(db()), before);
}

// Opening reads only: a program that holds its write transaction (stopped
// in the middle of an import, say) keeps neither a new reader nor a reader's
// snapshot waiting, and they see the state before that transaction.
TEST_F(RegistryFaults, AWriterHoldingItsTransactionBlocksNoReader)
{
    {
        auto reg = Registry::openFile(db());
        ASSERT_TRUE(reg);
        reg->openKey(RegRoot::CurrentUser, "Software\\Zel", RegAccess::Create).writeString("a", "before");
    }
    QProcess writer;
    writer.start(binary("pstore_registry_worker"), {"hang", db()});
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    ASSERT_EQ(writer.readLine().trimmed(), "ready");

    QElapsedTimer timer;
    timer.start();
    QString error;
    auto reg = Registry::openFile(db(), &error); // busy time-out 30 s
    ASSERT_TRUE(reg) << error.toStdString();
    {
        auto snapshot = reg->beginRead();
        EXPECT_TRUE(snapshot.isActive());
        EXPECT_EQ(reg->openKey(RegRoot::CurrentUser, "Software\\Zel").readString("a"), "before");
        EXPECT_FALSE(reg->keyExists(RegRoot::CurrentUser, "Software\\Killed"));
    }
    EXPECT_LT(timer.elapsed(), 10000);
    writer.kill();
    writer.waitForFinished(10000);
}

TEST_F(RegistryFaults, BrokenFilesSayWhichFileAndWhyAndStayAsTheyWere)
{
    fill(10);
    const QByteArray good = [&] {
        QFile f(db());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        const char *reason;
    };
    const QList<Case> cases = {
        {"overwritten header", [&](const QString &f) { writeFile(f, QByteArray(100, 'x') + good.mid(100)); },
         "not a database"},
        {"text file", [&](const QString &f) { writeFile(f, "[HKEY_CURRENT_USER]\n"); }, "not a database"},
        {"folder", [](const QString &f) { QDir().mkpath(f); }, "is a folder"},
        {"dangling symlink",
         [&](const QString &f) {
             QDir().mkpath(QFileInfo(f).path());
             QFile::link(scratch("nowhere/registry.db"), f);
         },
         "cannot be reached"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = scratch(QString::fromLatin1(c.what) + "/registry.db");
        c.make(file);
        const QByteArray before = digest(file);
        QString error;
        EXPECT_FALSE(Registry::openFile(file, &error));
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(digest(file), before);
        EXPECT_TRUE(QFileInfo::exists(file) || QFileInfo(file).isSymLink());
    }
    // A file cut in half opens (its first page is whole) and fails, naming the
    // damage, where its missing pages are read.
    const QString cut = scratch("cut/registry.db");
    writeFile(cut, good.left(good.size() / 2));
    const QByteArray before = digest(cut);
    auto reg = Registry::openFile(cut);
    if (reg) {
        QString error;
        collectRegTree(*reg, RegRoot::CurrentUser, "Software", &error);
        EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    }
    reg.reset();
    EXPECT_EQ(digest(cut), before);
}

QStringList g_debugOutput;

void captureDebugOutput(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zel.debugoutput")
        g_debugOutput.append(text);
}

// A program whose store cannot be opened goes on without it (its keys read
// as missing), and its debugger output says once which file and why, though
// every call tries the file again.
TEST_F(RegistryFaults, AnUnusableStoreIsSaidOnceOnTheDebuggerOutput)
{
    writeFile(db(), "[HKEY_CURRENT_USER]\n");
    const QtMessageHandler previous = qInstallMessageHandler(captureDebugOutput);
    QLoggingCategory::setFilterRules(QStringLiteral("zel.debugoutput.debug=true"));
    g_debugOutput.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(RegistryKey::open(RegRoot::CurrentUser, "Software").isValid());
    QString why;
    EXPECT_FALSE(Registry::current(&why));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_debugOutput.size(), 1) << g_debugOutput.join('\n').toStdString();
    EXPECT_TRUE(g_debugOutput.first().contains(db())) << g_debugOutput.first().toStdString();
    EXPECT_TRUE(g_debugOutput.first().contains("not a database")) << g_debugOutput.first().toStdString();
    EXPECT_TRUE(why.contains(db()) && why.contains("not a database")) << why.toStdString();
}

// The mode is set when the file is made, and never through a symbolic link.
TEST_F(RegistryFaults, OpeningKeepsTheModeOfAnExistingFileAndOfALinksTarget)
{
    fill(1);
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0640), 0);
    Registry::openFile(db())->openKey(RegRoot::CurrentUser, "Software\\Zel", RegAccess::Create).writeDWord("n", 1);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(db()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const QString target = scratch("shared/target.db");
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(QFile::copy(db(), target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const QString link = scratch("linked/registry.db");
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(target, link));
    auto reg = Registry::openFile(link);
    ASSERT_TRUE(reg);
    EXPECT_EQ(*reg->openKey(RegRoot::CurrentUser, "Software\\Zel").readDWord("n"), 1u);
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Names are kept unit for unit and compared by upper-case mapping: no two
// names that the registry tells apart become one.
TEST_F(RegistryFaults, NamesAreKeptWholeAndComparedByUpperCase)
{
    auto reg = Registry::openFile(db());
    ASSERT_TRUE(reg);
    const QString lone = QStringLiteral("a") + QChar(0xD800);
    const QString kelvin = QString(QChar(0x212A));
    const struct {
        QString one, other;
        bool same;
    } table[] = {
        {"a?", lone, false},
        {lone, lone + QChar(0xDC00), false}, // a pair is another name than its half
        {"k", kelvin, false},                // the Kelvin sign upper-cases to itself
        {QString(QChar(0xDF)), "SS", false}, // sharp s has no one-unit upper case
        {"\u00e9t\u00e9", "\u00c9T\u00c9", true},
        {"i", QString(QChar(0x131)), true}, // dotless i upper-cases to I
    };
    int n = 0;
    for (const auto &c : table) {
        SCOPED_TRACE(n);
        const QString path = QStringLiteral("Names\\%1").arg(n++);
        const RegistryKey key = reg->openKey(RegRoot::CurrentUser, path, RegAccess::Create);
        ASSERT_EQ(key.writeDWord(c.one, 1), RegError::None);
        ASSERT_EQ(key.writeDWord(c.other, 2), RegError::None);
        EXPECT_EQ(key.valueNames(), c.same ? QStringList{c.one} : QStringList({c.one, c.other}));
        EXPECT_EQ(*key.readDWord(c.one), c.same ? 2u : 1u);
        ASSERT_TRUE(reg->openKey(RegRoot::CurrentUser, path + "\\" + c.one, RegAccess::Create).isValid());
        ASSERT_TRUE(reg->openKey(RegRoot::CurrentUser, path + "\\" + c.other, RegAccess::Create).isValid());
        EXPECT_EQ(key.subKeyNames().size(), c.same ? 1 : 2);
        EXPECT_TRUE(key.subKeyNames().contains(c.one));
    }
}

// A file of the first schema (names as UTF-8 text, compared case-folded) is
// upgraded once, keeping every key and value, even names the new comparison
// makes equal.
TEST_F(RegistryFaults, FirstSchemaFilesAreUpgradedWithoutLoss)
{
    sqlite3 *old = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db()).constData(), &old), SQLITE_OK);
    const char *sql = "PRAGMA journal_mode=WAL;"
                      "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
                      " name TEXT NOT NULL, fold TEXT NOT NULL, UNIQUE(parent, fold));"
                      "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL,"
                      " fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
                      "INSERT INTO keys VALUES(1, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),"
                      " (2, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),"
                      " (3, 1, 'Software', 'software'), (9, 3, 'Zel', 'zel');"
                      "INSERT INTO vals VALUES(1, 9, 'Name', 'name', 4, x'07000000'),"
                      " (2, 9, 'i', 'i', 4, x'01000000'), (3, 9, '\xc4\xb1', '\xc4\xb1', 4, x'02000000');"
                      "INSERT INTO keys VALUES(12, 3, 'Gone', 'gone'); DELETE FROM keys WHERE id = 12;";
    ASSERT_EQ(sqlite3_exec(old, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(old);
    sqlite3_close(old);

    QString error;
    auto reg = Registry::openFile(db(), &error);
    ASSERT_TRUE(reg) << error.toStdString();
    const RegistryKey key = reg->openKey(RegRoot::CurrentUser, "SOFTWARE\\zel");
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(*key.readDWord("name"), 7u);
    EXPECT_EQ(key.valueNames(), QStringList({"Name", "i", QString(QChar(0x131))}));
    EXPECT_EQ(*key.readDWord("I"), 1u);
    // Ids of deleted keys stay unused.
    const RegistryKey fresh = reg->openKey(RegRoot::CurrentUser, "Software\\New", RegAccess::Create);
    ASSERT_TRUE(fresh.isValid());
    EXPECT_TRUE(reg->openKey(RegRoot::DefaultUser, "Software", RegAccess::Create).isValid());
    reg.reset();
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db()).constData(), &old), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(old, "SELECT max(id) FROM keys WHERE parent = 3", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int64(st, 0), 12);
    sqlite3_finalize(st);
    sqlite3_close(old);
}

// Sub-keys open from their parent's handle: a deep tree exports whole, its
// cost growing with its size rather than with the square of its depth.
TEST_F(RegistryFaults, DeepTreesExportWhole)
{
    constexpr int kDepth = 3000;
    auto reg = Registry::openFile(db());
    ASSERT_TRUE(reg);
    {
        QString path = QStringLiteral("Deep");
        for (int i = 0; i < kDepth; ++i)
            path += QStringLiteral("\\k");
        ASSERT_TRUE(reg->openKey(RegRoot::CurrentUser, path, RegAccess::Create).isValid());
    }
    QString error;
    const QList<RegFileKey> sections = collectRegTree(*reg, RegRoot::CurrentUser, "Deep", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(sections.size(), kDepth + 1);
    EXPECT_EQ(sections.last().path.size(), 4 + 2 * kDepth);
}

} // namespace
