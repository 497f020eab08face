#pragma once

#include "platform/registry.h"
#include "update/products.h"

namespace zel::update {

/// The current product's versioned key under HKEY_CURRENT_USER, opened read
/// only (a missing key does not open) or creating it; invalid when there is
/// no current product.
inline platform::RegistryKey openCurrentProductKey(platform::RegAccess access)
{
    const TZelProduct *product = GetCurrentProduct();
    if (!product)
        return {};
    return platform::RegistryKey::open(platform::RegRoot::CurrentUser, GetProductRegistryKey(product, false, false),
                                       access);
}

/// The versioned key opened for writing only when it exists already (the
/// platform opens keys for writing by creating them).
inline platform::RegistryKey openExistingProductKeyForWriting()
{
    if (!openCurrentProductKey(platform::RegAccess::Read).isValid())
        return {};
    return openCurrentProductKey(platform::RegAccess::Write);
}

} // namespace zel::update
