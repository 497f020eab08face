// Language selection: the list of language files, selecting one by name or
// locale, remembering the choice in the registry, restoring it at start-up,
// and the language-choice controls that mirror the list.

#include "localisation/localiser.h"

#include "platform/locale.h"
#include "platform/registry.h"

namespace zel::localisation {

using namespace zel::framework;
using platform::RegAccess;
using platform::RegistryKey;
using platform::RegRoot;

namespace {
const QString kLocaleFileValue = QStringLiteral("locale_file");

// Letter case of A to Z ignored, nothing else folded.
bool equalsAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

// TLocale_files -------------------------------------------------------------

TLocale_files::TLocale_files(TLocaliser *aOwner)
    : m_owner(aOwner)
{
}

TLocale_files::~TLocale_files()
{
    m_selected = nullptr;
    m_files.clear();
}

TLocale_file *TLocale_files::Items(int index) const
{
    return index >= 0 && index < Count() ? m_files[static_cast<size_t>(index)].get() : nullptr;
}

int TLocale_files::IndexOf(const TLocale_file *file) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_files[static_cast<size_t>(i)].get() == file)
            return i;
    }
    return -1;
}

void TLocale_files::Add(TLocale_file *file)
{
    if (!file)
        return;
    m_files.emplace_back(file);
    if (m_owner)
        m_owner->notify_language_choices(TLanguageNotice::Added, file);
}

void TLocale_files::Delete(int index)
{
    TLocale_file *file = Items(index);
    if (!file)
        return;
    if (m_owner)
        m_owner->notify_language_choices(TLanguageNotice::Removed, file);
    if (m_selected == file)
        m_selected = nullptr;
    m_files.erase(m_files.begin() + index);
}

void TLocale_files::Clear()
{
    while (Count() > 0)
        Delete(Count() - 1);
}

bool TLocale_files::Select(const QString &Fn)
{
    if (Fn.isEmpty())
        return Select(platform::LCID(0));
    for (const auto &f : m_files) {
        if (f->Valid() && equalsAsciiCase(f->file_name(), Fn)) {
            set_selected(f.get());
            return true;
        }
    }
    return false;
}

bool TLocale_files::Select(platform::LCID aLCID)
{
    if (aLCID == 0)
        aLCID = platform::userDefaultLcid();
    for (const auto &f : m_files) {
        if (f->Valid() && f->LCID() == aLCID) {
            set_selected(f.get());
            return true;
        }
    }
    return false;
}

void TLocale_files::set_selected(TLocale_file *V)
{
    if (V == m_selected)
        return;
    bool allowed = true;
    if (m_owner && m_owner->OnLocaleFileChanging)
        m_owner->OnLocaleFileChanging(m_owner, m_selected, V, allowed);
    if (!allowed)
        return;
    m_selected = V;
    if (m_owner) {
        if (V) {
            m_owner->notify_language_choices(TLanguageNotice::Selected, V);
            V->Apply();
            if (m_owner->auto_load())
                m_owner->rememberChoice(V->file_name());
        } else {
            m_owner->notify_language_choices(TLanguageNotice::Selected, nullptr);
            m_owner->restore_original();
        }
        if (m_owner->OnLocaleFileChanged)
            m_owner->OnLocaleFileChanged(m_owner, V);
    }
}

// TLocaliser: selection ----------------------------------------------------

uint32_t TLocaliser::selected_code_page() const
{
    const TLocale_file *f = selected();
    return f ? static_cast<uint32_t>(f->code_page()) : static_cast<uint32_t>(platform::systemAnsiCodePage());
}

int32_t TLocaliser::selected_LCID() const
{
    const TLocale_file *f = selected();
    return static_cast<int32_t>(f ? f->LCID() : platform::userDefaultLcid());
}

void TLocaliser::rememberChoice(const QString &fileName)
{
    for (const RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
        const RegistryKey key = RegistryKey::open(root, m_regKey, RegAccess::Create);
        if (key.isValid() && key.writeString(kLocaleFileValue, fileName) == platform::RegError::None)
            return;
    }
}

bool TLocaliser::do_load()
{
    QString name;
    for (const RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) {
        const RegistryKey key = RegistryKey::open(root, m_regKey, RegAccess::Read);
        if (key.isValid())
            name = key.readString(kLocaleFileValue);
        if (!name.isEmpty())
            break;
    }
    const bool ok = name.isEmpty() ? m_localeFiles->Select(platform::LCID(0)) : m_localeFiles->Select(name);
    if (!ok && OnAutoLoadFailed)
        OnAutoLoadFailed(this, name);
    return ok;
}

void TLocaliser::enum_locales(const Tlocales_enum_proc &ep) const
{
    if (!ep)
        return;
    for (int i = 0; i < m_localeFiles->Count(); ++i)
        ep(m_localeFiles->Items(i), m_localeFiles->Items(i) == selected());
}

namespace {

void actOn(ILanguageChoice *choice, TLanguageNotice notice, TLocale_file *file)
{
    switch (notice) {
    case TLanguageNotice::Added:
        if (file && choice->IndexOfLanguage(file) < 0)
            choice->AddLanguage(file->Display_string(), file);
        break;
    case TLanguageNotice::Removed:
        if (const int i = file ? choice->IndexOfLanguage(file) : -1; i >= 0)
            choice->DeleteLanguage(i);
        break;
    case TLanguageNotice::Selected: choice->SetSelectedLanguage(file ? choice->IndexOfLanguage(file) : -1); break;
    }
}

} // namespace

void TLocaliser::notify_language_choices(TLanguageNotice notice, TLocale_file *file)
{
    const QList<TComponent *> controls = m_languageChoices;
    for (TComponent *c : controls) {
        if (c->isDestroying() || !m_languageChoices.contains(c))
            continue;
        auto *choice = dynamic_cast<ILanguageChoice *>(c);
        if (!choice || c->isDesigning())
            continue;
        if (file) {
            actOn(choice, notice, file);
        } else if (notice == TLanguageNotice::Added) {
            for (int i = 0; i < m_localeFiles->Count(); ++i)
                actOn(choice, notice, m_localeFiles->Items(i));
        } else if (notice == TLanguageNotice::Removed) {
            choice->ClearLanguages();
        } else {
            actOn(choice, notice, selected());
        }
    }
}

void TLocaliser::RegisterLanguageChoice(TComponent *Component)
{
    if (!Component || !dynamic_cast<ILanguageChoice *>(Component))
        return;
    if (!m_languageChoices.contains(Component)) {
        m_languageChoices.append(Component);
        auto *choice = dynamic_cast<ILanguageChoice *>(Component);
        if (!Component->isDesigning()) {
            for (int i = 0; i < m_localeFiles->Count(); ++i)
                actOn(choice, TLanguageNotice::Added, m_localeFiles->Items(i));
            actOn(choice, TLanguageNotice::Selected, selected());
        }
    }
    FreeNotification(Component);
}

void TLocaliser::UnregisterLanguageChoice(TComponent *Component)
{
    if (!Component || !dynamic_cast<ILanguageChoice *>(Component))
        return;
    if (m_languageChoices.contains(Component)) {
        if (!Component->isDestroying())
            dynamic_cast<ILanguageChoice *>(Component)->ClearLanguages();
        m_languageChoices.removeAll(Component);
    }
    RemoveFreeNotification(Component);
}

} // namespace zel::localisation
