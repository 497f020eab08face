// The registry's data layout, root and key names: what the text format and
// the store share, with no store behind it.

#include "platform/registry.h"

#include <QtEndian>

#include <unistd.h>

namespace zel::platform {

// ---- data layout --------------------------------------------------------

QByteArray regEncodeString(const QString &text)
{
    QByteArray out(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qsizetype i = 0; i + 1 < out.size(); i += 2)
            std::swap(out[i], out[i + 1]);
    }
    out.append(2, '\0');
    return out;
}

QByteArray regEncodeMultiString(const QStringList &list)
{
    QByteArray out;
    for (const QString &s : list)
        out.append(regEncodeString(s));
    out.append(2, '\0');
    return out;
}

QByteArray regEncodeDWord(uint32_t value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray regEncodeQWord(uint64_t value)
{
    QByteArray out(8, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

namespace {

// The UTF-16 units of data (an odd last byte is dropped).
QString decodeUnits(const QByteArray &data)
{
    QString out(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    return out;
}

} // namespace

QString regDecodeString(const QByteArray &data)
{
    QString s = decodeUnits(data);
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s;
}

QStringList regDecodeMultiString(const QByteArray &data)
{
    QStringList out;
    const QString s = decodeUnits(data);
    qsizetype start = 0;
    while (start < s.size()) {
        qsizetype nul = s.indexOf(QChar(0), start);
        if (nul < 0)
            nul = s.size();
        if (nul == start)
            break; // the empty string ends the list
        out.append(s.mid(start, nul - start));
        start = nul + 1;
    }
    return out;
}

QString regWrongTypeText(const QString &valueName)
{
    return QStringLiteral("Registry value \"%1\" is of wrong kind or size").arg(valueName);
}

QString regRootName(RegRoot root)
{
    switch (root) {
    case RegRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegRoot::DefaultUser: return QStringLiteral("HKEY_USERS\\.DEFAULT");
    case RegRoot::CurrentUser: break;
    }
    return QStringLiteral("HKEY_CURRENT_USER");
}

std::optional<RegRoot> regParseRoot(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("HKEY_CURRENT_USER") || n == QLatin1String("HKCU"))
        return RegRoot::CurrentUser;
    if (n == QLatin1String("HKEY_LOCAL_MACHINE") || n == QLatin1String("HKLM"))
        return RegRoot::LocalMachine;
    return std::nullopt;
}

QString regCurrentUserSid()
{
    // A local account's form; the last part (the account's number) is the uid.
    return QStringLiteral("S-1-5-21-0-0-0-%1").arg(::getuid());
}

QStringList regSplitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

namespace {

// A path without leading, trailing or doubled backslashes. Paths are mostly
// in that form already; they are copied, not split, then (a deep key's path
// has thousands of components).
QString normalisedPath(QStringView path)
{
    const bool clean = !path.startsWith(u'\\') && !path.endsWith(u'\\') && !path.contains(u"\\\\");
    return clean ? path.toString() : regSplitPath(path.toString()).join(QLatin1Char('\\'));
}

} // namespace

std::optional<RegKeyName> regParseKeyName(const QString &name, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QStringView rest(name);
    while (rest.startsWith(u'\\'))
        rest = rest.mid(1);
    const qsizetype slash = rest.indexOf(u'\\');
    const QString root = (slash < 0 ? rest : rest.left(slash)).toString().toUpper();
    rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
    RegKeyName key;
    if (root.isEmpty())
        return fail(QStringLiteral("unknown root key"));
    if (const auto r = regParseRoot(root)) {
        key.root = *r;
        key.path = normalisedPath(rest);
    } else if (root == QLatin1String("HKEY_CLASSES_ROOT") || root == QLatin1String("HKCR")) {
        key.root = RegRoot::LocalMachine;
        const QString below = normalisedPath(rest);
        key.path = QStringLiteral("Software\\Classes") + (below.isEmpty() ? QString() : QLatin1Char('\\') + below);
    } else if (root == QLatin1String("HKEY_USERS") || root == QLatin1String("HKU")) {
        while (rest.startsWith(u'\\'))
            rest = rest.mid(1);
        const qsizetype end = rest.indexOf(u'\\');
        const QStringView profile = end < 0 ? rest : rest.left(end);
        if (profile.isEmpty())
            return fail(QStringLiteral("HKEY_USERS holds only the user profiles' keys"));
        if (profile.compare(QLatin1String(".DEFAULT"), Qt::CaseInsensitive) == 0)
            key.root = RegRoot::DefaultUser;
        else if (profile.compare(regCurrentUserSid(), Qt::CaseInsensitive) == 0)
            key.root = RegRoot::CurrentUser;
        else
            return fail(QStringLiteral("unknown user profile %1 (HKEY_USERS holds .DEFAULT and %2)")
                            .arg(profile.toString(), regCurrentUserSid()));
        key.path = normalisedPath(end < 0 ? QStringView() : rest.mid(end + 1));
    } else {
        return fail(QStringLiteral("unknown root key"));
    }
    return key;
}

} // namespace zel::platform
