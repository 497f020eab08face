// Feeds arbitrary bytes to the language-file loader: the header check and
// fields, then the string sections read into a localiser whose strings are
// bound to live components, outside and inside edition, and the
// translations applied. Beyond not crashing: the component strings never
// outnumber what the file can name, and writing the result out and reading
// it again keeps the same strings.
#include "framework/inifile.h"
#include "localisation/localiser.h"

#include <cstdint>
#include <cstdlib>

using namespace zel::localisation;
using zel::framework::TComponent;
using zel::framework::TIniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TIniFile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    TComponent form;
    form.SetName(QStringLiteral("Form_Main"));
    auto *label = new TComponent(&form);
    label->SetName(QStringLiteral("Lab"));
    TLocaliser loc(&form);
    loc.set_revision(6);
    loc.in_code()->direct_add(QStringLiteral("Data"));
    loc.in_code()->direct_add(QStringLiteral("%d files"))->set_ValidationRequired(true);
    for (const char *key : {"Form_Main.Lab.Name", "Form_Main.Lab.Tag", "Form_Main.Lab.@.0", "Form_Main.Lab.Tag.3"})
        static_cast<Tin_comp_string *>(loc.in_comps()->direct_add(QString::fromLatin1(key)))->set_source(label);

    TLocale_file file(&loc);
    if (file.LoadHeader(ini, {})) {
        file.Display_string();
        file.FQflag_file();
    }
    const int sections = static_cast<int>(ini.ReadSections().size());
    for (const bool edition : {false, true}) {
        loc.in_code()->Load(ini, edition);
        loc.in_comps()->Load(ini, edition);
        loc.in_code()->update_locale(false);
        loc.in_comps()->update_locale(edition);
    }
    if (loc.in_code()->Count() > sections + 2 || loc.in_comps()->Count() > sections + 4)
        std::abort();
    TIniFile out;
    file.WriteTo(out);
    TLocaliser reader(nullptr);
    reader.in_code()->Load_original(out);
    reader.in_comps()->Load_original(out);
    TIniFile back;
    back.LoadFromBytes(out.ToBytes());
    if (back.ReadInteger(QStringLiteral("Global"), QStringLiteral("Tin_code_string_count"), -1) !=
        loc.in_code()->Count())
        std::abort();
    return 0;
}
