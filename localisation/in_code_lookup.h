#pragma once

#include <QString>

namespace zel::localisation {

/// What a localiser offers to code that shows texts: the translation of one
/// in-code string. Interface identifier {FA42F529-54E0-4EEB-965A-B83D4660390F}.
class ILocaliser
{
public:
    virtual ~ILocaliser() = default;
    /// The applicable translation of `original`, or `original` itself.
    virtual QString localise(const QString &original) = 0;
};

/// The identifier of ILocaliser, for code that asks a component for it by id.
inline constexpr char kILocaliserId[] = "{FA42F529-54E0-4EEB-965A-B83D4660390F}";

/// The first localiser created, or null while none exists (also after it was
/// destroyed). Set and cleared by the localiser itself; read on the
/// user-interface thread only.
extern ILocaliser *default_localiser;

/// The in-code string lookup every text shown from code passes through:
/// `S` while no localiser exists, otherwise the default localiser's answer
/// for exactly `S`. Never registers texts and never fails.
QString in_code_lookup(const QString &S);

} // namespace zel::localisation
