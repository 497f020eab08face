// zelreg: query and change the registry of a prefix ($ZEL_PREFIX, else the
// user's default prefix) from the command line.
//
//   zelreg query  KEY [NAME]
//   zelreg set    [-t TYPE] KEY NAME DATA...
//   zelreg delete KEY [NAME]
//   zelreg import [--skip-bad-lines] FILE|-
//   zelreg export [--regedit4] KEY FILE|-
//
// KEY starts with its root: HKEY_CURRENT_USER (HKCU), HKEY_LOCAL_MACHINE
// (HKLM), HKEY_CLASSES_ROOT (HKCR) or HKEY_USERS (HKU), e.g.
// "HKCU\Software\Zel". An empty NAME ("") is the key's unnamed
// value. TYPE is REG_SZ (default), REG_EXPAND_SZ, REG_DWORD or REG_QWORD
// (DATA in decimal, or hex after "0x"), REG_BINARY (DATA in hex, "01ff" or
// "01,ff") or REG_MULTI_SZ (one non-empty DATA argument per string). Exit
// status: 0 done, 1 not found or failed, 2 usage.

#include "platform/locale.h"
#include "platform/regfile.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <optional>

using namespace zel::platform;

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

// Reports a failed call: what is missing for NotFound, the store's reason
// (the file, and why) for everything else.
int failed(const Registry &registry, RegError e, const QString &missing)
{
    if (e == RegError::NotFound && !missing.isEmpty())
        print(stderr, QStringLiteral("zelreg: ") + missing);
    else
        print(stderr, QStringLiteral("zelreg: ") + registry.errorText());
    return kFailed;
}

int usage()
{
    print(stderr, QStringLiteral("usage: zelreg query KEY [NAME] | set [-t TYPE] KEY NAME DATA... | delete KEY [NAME]"
                                 " | import [--skip-bad-lines] FILE|- | export [--regedit4] KEY FILE|-"));
    return kUsage;
}

const QList<std::pair<RegType, QString>> &typeNames()
{
    static const QList<std::pair<RegType, QString>> names = {
        {RegType::None, QStringLiteral("REG_NONE")},
        {RegType::String, QStringLiteral("REG_SZ")},
        {RegType::ExpandString, QStringLiteral("REG_EXPAND_SZ")},
        {RegType::Binary, QStringLiteral("REG_BINARY")},
        {RegType::DWord, QStringLiteral("REG_DWORD")},
        {RegType::MultiString, QStringLiteral("REG_MULTI_SZ")},
        {RegType::QWord, QStringLiteral("REG_QWORD")},
    };
    return names;
}

QString typeName(RegType type)
{
    for (const auto &[t, name] : typeNames())
        if (t == type)
            return name;
    return QStringLiteral("REG_0x%1").arg(uint(type), 0, 16);
}

std::optional<RegType> parseType(const QString &name)
{
    for (const auto &[t, n] : typeNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

QString dataText(const RegValue &v)
{
    switch (v.type) {
    case RegType::String:
    case RegType::ExpandString: return regDecodeString(v.data);
    case RegType::MultiString: return regDecodeMultiString(v.data).join(QLatin1String("\\0"));
    case RegType::DWord:
        if (v.data.size() == 4)
            return QStringLiteral("0x%1").arg(qFromLittleEndian<quint32>(v.data.constData()), 0, 16);
        break;
    case RegType::QWord:
        if (v.data.size() == 8)
            return QStringLiteral("0x%1").arg(qFromLittleEndian<quint64>(v.data.constData()), 0, 16);
        break;
    default: break;
    }
    return QString::fromLatin1(v.data.toHex()).toUpper();
}

QString valueLine(const RegValue &v)
{
    const QString name = v.name.isEmpty() ? QStringLiteral("(Default)") : v.name;
    return QStringLiteral("    %1    %2    %3").arg(name, typeName(v.type), dataText(v));
}

int query(Registry &registry, const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const auto key = regParseKeyName(args[0]);
    if (!key)
        return usage();
    auto snapshot = registry.beginRead();
    RegError e = RegError::None;
    const RegistryKey k = registry.openKey(key->root, key->path, RegAccess::Read, &e);
    if (!k.isValid())
        return failed(registry, e, QStringLiteral("key not found: %1").arg(args[0]));
    if (args.size() == 2) {
        const auto v = k.readValue(args[1], &e);
        if (!v)
            return failed(registry, e, QStringLiteral("value not found: %1").arg(args[1]));
        print(stdout, valueLine(*v));
        return kOk;
    }
    // The whole listing is read before any of it is printed, so that a
    // failure never passes for a shorter listing.
    const QList<RegValue> values = k.values(&e);
    const QStringList subKeys = e == RegError::None ? k.subKeyNames(&e) : QStringList();
    if (e != RegError::None)
        return failed(registry, e, QString());
    const QString prefix = regRootName(key->root) + (k.path().isEmpty() ? QString() : QLatin1Char('\\') + k.path());
    print(stdout, prefix);
    for (const RegValue &v : values)
        print(stdout, valueLine(v));
    for (const QString &sub : subKeys)
        print(stdout, prefix + QLatin1Char('\\') + sub);
    return kOk;
}

// A number in decimal, or in hexadecimal after "0x". Qt's base 0 would also
// read a leading 0 as octal, turning "010" into 8.
std::optional<qulonglong> parseNumber(const QString &text, qulonglong max)
{
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    const qulonglong v = (hex ? text.mid(2) : text).toULongLong(&ok, hex ? 16 : 10);
    if (!ok || v > max)
        return std::nullopt;
    return v;
}

std::optional<QByteArray> encodeData(RegType type, const QStringList &data)
{
    if (type == RegType::MultiString) {
        // An empty string ends the list: everything after it would be stored
        // but never read back.
        if (data.contains(QString()))
            return std::nullopt;
        return regEncodeMultiString(data);
    }
    if (data.size() != 1)
        return std::nullopt;
    const QString &text = data.first();
    switch (type) {
    case RegType::String:
    case RegType::ExpandString: return regEncodeString(text);
    case RegType::DWord: {
        const auto v = parseNumber(text, 0xFFFFFFFFu);
        return v ? std::optional(regEncodeDWord(uint32_t(*v))) : std::nullopt;
    }
    case RegType::QWord: {
        const auto v = parseNumber(text, ~qulonglong(0));
        return v ? std::optional(regEncodeQWord(*v)) : std::nullopt;
    }
    default: {
        QString hex = text;
        hex.remove(QLatin1Char(','));
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        if (bytes.toHex() != hex.toLower().toLatin1())
            return std::nullopt;
        return bytes;
    }
    }
}

int set(Registry &registry, QStringList args)
{
    RegType type = RegType::String;
    if (args.size() >= 2 && args[0] == QLatin1String("-t")) {
        const auto t = parseType(args[1]);
        if (!t)
            return usage();
        type = *t;
        args = args.mid(2);
    }
    if (args.size() < 3 && !(type == RegType::MultiString && args.size() == 2))
        return usage();
    const auto key = regParseKeyName(args[0]);
    const auto data = encodeData(type, args.mid(2));
    if (!key || !data)
        return usage();
    // Such a name could never be exported: every export of the key and its
    // parents would be refused.
    if (!regFileCanHoldName(args[1])) {
        print(stderr, QStringLiteral("zelreg: a value name cannot hold a line break"));
        return kUsage;
    }
    const RegistryKey k = registry.openKey(key->root, key->path, RegAccess::Create);
    if (!k.isValid() || k.writeValue(args[1], type, *data) != RegError::None) {
        print(stderr, QStringLiteral("zelreg: cannot write %1: %2").arg(args[0], registry.errorText()));
        return kFailed;
    }
    return kOk;
}

int remove(Registry &registry, const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const auto key = regParseKeyName(args[0]);
    if (!key)
        return usage();
    RegError e = RegError::NotFound;
    if (args.size() == 1)
        e = registry.deleteTree(key->root, key->path);
    else if (registry.keyExists(key->root, key->path, &e))
        e = registry.openKey(key->root, key->path, RegAccess::Create).deleteValue(args[1]);
    else if (e == RegError::None)
        e = RegError::NotFound;
    if (e != RegError::None) {
        const QString why = e == RegError::Storage ? QStringLiteral(" (%1)").arg(registry.errorText()) : QString();
        print(stderr, QStringLiteral("zelreg: %1: %2%3")
                          .arg(e == RegError::NotFound ? "not found" : "cannot delete", args.join(' '), why));
        return e == RegError::InvalidName ? kUsage : kFailed;
    }
    return kOk;
}

int import(Registry &registry, QStringList args)
{
    const bool skipBadLines = args.removeAll(QStringLiteral("--skip-bad-lines")) > 0;
    if (args.size() != 1)
        return usage();
    QFile file;
    const bool opened = args[0] == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                      : (file.setFileName(args[0]), file.open(QIODevice::ReadOnly));
    if (!opened) {
        print(stderr, QStringLiteral("zelreg: cannot read %1: %2").arg(args[0], file.errorString()));
        return kFailed;
    }
    RegFileOptions options;
    options.codePage = systemAnsiCodePage();
    RegFileParse report;
    const bool ok = importRegFile(registry, file, options, skipBadLines, &report);
    for (const QString &w : std::as_const(report.warnings))
        print(stderr, QStringLiteral("zelreg: %1: warning: %2").arg(args[0], w));
    const QString lead = ok ? QStringLiteral("skipped ") : QString();
    for (const QString &e : std::as_const(report.errors))
        print(stderr, QStringLiteral("zelreg: %1: %2%3").arg(args[0], lead, e));
    if (!report.stopped.isEmpty())
        print(stderr, QStringLiteral("zelreg: %1: %2").arg(args[0], report.stopped));
    if (!ok) {
        print(stderr, QStringLiteral("zelreg: %1: nothing was imported%2")
                          .arg(args[0],
                               report.complete() ? QStringLiteral(" (--skip-bad-lines imports the rest)") : QString()));
        return kFailed;
    }
    return kOk;
}

int exportTree(Registry &registry, QStringList args)
{
    const bool ansi = args.removeAll(QStringLiteral("--regedit4")) > 0;
    if (args.size() != 2)
        return usage();
    const auto key = regParseKeyName(args[0]);
    if (!key)
        return usage();
    const RegFileFormat format = ansi ? RegFileFormat::Ansi : RegFileFormat::Unicode;
    QString why;
    bool missing = false;
    if (args[1] == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)
            || !exportRegTree(registry, key->root, key->path, out, format, systemAnsiCodePage(), &why, &missing)
            || !out.flush()) {
            print(stderr,
                  QStringLiteral("zelreg: cannot export %1: %2").arg(args[0], why.isEmpty() ? out.errorString() : why));
            return kFailed;
        }
        return kOk;
    }
    // Written beside the target and renamed over it only when complete, so a
    // failed export (a full disk, a damaged store) leaves the old file whole.
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly)) {
        print(stderr, QStringLiteral("zelreg: cannot write %1: %2").arg(args[1], out.errorString()));
        return kFailed;
    }
    if (!exportRegTree(registry, key->root, key->path, out, format, systemAnsiCodePage(), &why, &missing)) {
        out.cancelWriting();
        print(stderr,
              missing ? QStringLiteral("zelreg: key not found: %1").arg(args[0])
                      : QStringLiteral("zelreg: cannot export %1: %2 (%3 is unchanged)").arg(args[0], why, args[1]));
        return kFailed;
    }
    if (!out.commit()) {
        print(stderr, QStringLiteral("zelreg: cannot write %1: %2").arg(args[1], out.errorString()));
        return kFailed;
    }
    return kOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    QString why;
    auto registry = Registry::current(&why);
    if (!registry) {
        print(stderr, QStringLiteral("zelreg: ") + why);
        return kFailed;
    }
    // Reading works on a file that cannot be written; say so once.
    if (registry->isReadOnly())
        print(stderr, QStringLiteral("zelreg: note: ") + registry->readOnlyReason());
    if (command == QLatin1String("query"))
        return query(*registry, args);
    if (command == QLatin1String("set"))
        return set(*registry, args);
    if (command == QLatin1String("delete"))
        return remove(*registry, args);
    if (command == QLatin1String("import"))
        return import(*registry, args);
    if (command == QLatin1String("export"))
        return exportTree(*registry, args);
    return usage();
}
