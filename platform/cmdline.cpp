#include "platform/cmdline.h"

namespace zel::platform {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = commandLine.at(i);
        if (!quoted && isBlank(c)) {
            if (inArgument) {
                args.append(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype count = 0;
            while (i < n && commandLine.at(i) == QLatin1Char('\\'))
                ++count, ++i;
            if (i < n && commandLine.at(i) == QLatin1Char('"')) {
                current.append(QString(count / 2, QLatin1Char('\\')));
                if (count % 2) {
                    current.append(QLatin1Char('"'));
                    ++i;
                }
                // An even count leaves the quote to the quote handling below.
            } else {
                current.append(QString(count, QLatin1Char('\\')));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < n && commandLine.at(i + 1) == QLatin1Char('"')) {
                // The runtime's rule since 2008: "" inside quotes is one quote,
                // and quoting goes on.
                current.append(QLatin1Char('"'));
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.append(c);
        ++i;
    }
    if (inArgument)
        args.append(current);
    return args;
}

QString quoteArgument(const QString &argument)
{
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (isBlank(c) || c == QLatin1Char('"')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return argument;
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            out.append(QString(backslashes * 2 + 1, QLatin1Char('\\')));
            out.append(QLatin1Char('"'));
        } else {
            out.append(QString(backslashes, QLatin1Char('\\')));
            out.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so they stay literal.
    out.append(QString(backslashes * 2, QLatin1Char('\\')));
    out.append(QLatin1Char('"'));
    return out;
}

QString joinCommandLine(const QStringList &arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString &a : arguments)
        quoted.append(quoteArgument(a));
    return quoted.join(QLatin1Char(' '));
}

QStringList splitExecLine(const QString &line, bool *ok)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size()
                       && QStringView(u"\"`$\\").contains(line.at(i + 1))) {
                current.append(line.at(++i));
            } else {
                current.append(c);
            }
        } else if (isBlank(c) || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (inArgument)
                args.append(current);
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                current.append(c);
        }
    }
    if (quoted) {
        if (ok)
            *ok = false;
        return {};
    }
    if (inArgument)
        args.append(current);
    if (ok)
        *ok = true;
    return args;
}

QStringList execArguments(const QStringList &execLine, const QString &target)
{
    QStringList args;
    bool placed = false;
    for (const QString &arg : execLine) {
        static const QStringList kTargetCodes = {QStringLiteral("%u"), QStringLiteral("%U"), QStringLiteral("%f"),
                                                 QStringLiteral("%F")};
        if (kTargetCodes.contains(arg)) {
            args.append(target);
            placed = true;
            continue;
        }
        if (arg.size() == 2 && arg.at(0) == QLatin1Char('%') && arg.at(1) != QLatin1Char('%'))
            continue; // a field code of its own that we have no value for
        // Field codes inside a longer argument: "%%" is a percent sign, the
        // target codes expand in place, the others (deprecated or about a
        // desktop file we do not have) vanish.
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg.at(i) != QLatin1Char('%') || i + 1 >= arg.size()) {
                expanded.append(arg.at(i));
                continue;
            }
            const QChar code = arg.at(++i);
            if (code == QLatin1Char('%')) {
                expanded.append(code);
            } else if (QStringView(u"uUfF").contains(code)) {
                expanded.append(target);
                placed = true;
            }
        }
        args.append(expanded);
    }
    if (!placed)
        args.append(target);
    return args;
}

} // namespace zel::platform
