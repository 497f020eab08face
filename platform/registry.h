#pragma once

// The registry: a tree of keys with typed values under two roots, kept in one
// SQLite database in the prefix folder so that every program of the suite can
// read and write it at the same time.
//
//   auto key = zel::platform::RegistryKey::open(RegRoot::CurrentUser,
//                                               "\\Software\\Zel", RegAccess::Read);
//   QString folder = key.readString("Ember Suite"); // empty when missing
//
// Key and value names compare without regard to letter case (each UTF-16
// unit mapped to upper case, as the registry compares them) and keep the
// spelling they were created with, unpaired surrogates included. Value data is kept in
// the Windows layout (strings as UTF-16 LE with terminating null, 32-bit and
// 64-bit numbers little-endian), so exported files and raw reads match what
// other programs of the suite expect.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace zel::platform {

class RegistryStore;
class RegistryKey;

/// The roots of the tree: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and the
/// default profile (HKEY_USERS\.DEFAULT). HKEY_CLASSES_ROOT shows the local
/// machine's classes key, and HKEY_USERS holds the current user (under
/// regCurrentUserSid()) and the default profile (regParseKeyName).
enum class RegRoot { CurrentUser = 1, LocalMachine = 2, DefaultUser = 3 };

/// Value types, numbered as the Windows registry numbers them (so that the
/// text format's "hex(N)" forms map one to one).
enum class RegType : uint32_t {
    None = 0,         // REG_NONE
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD (little-endian)
    MultiString = 7,  // REG_MULTI_SZ
    QWord = 11,       // REG_QWORD (little-endian)
};

/// How a key is opened: read-only (a missing key does not open) or for
/// writing (a missing key and its missing parents are created).
enum class RegAccess { Read, Create, Write = Create };

/// Why an operation failed.
enum class RegError {
    None,
    NotFound,    // the key or value does not exist (not an error for reads)
    WrongType,   // the value exists with another type than asked
    NotOpen,     // the key handle is invalid, read-only, or its key was deleted
    InvalidName, // an empty key path where a sub-key is needed, or a move into itself
    Storage,     // the database could not be opened, read or written
};

/// One typed value: its name as stored (empty for the key's default value),
/// its type and its raw data in the Windows layout.
struct RegValue {
    QString name;
    RegType type = RegType::None;
    QByteArray data;

    friend bool operator==(const RegValue &, const RegValue &) = default;
};

/// Encoders and decoders between Qt types and the Windows data layout.
QByteArray regEncodeString(const QString &text);          // UTF-16 LE + null
QByteArray regEncodeMultiString(const QStringList &list); // each + null, then null
QByteArray regEncodeDWord(uint32_t value);
QByteArray regEncodeQWord(uint64_t value);
QString regDecodeString(const QByteArray &data);          // up to the first null
QStringList regDecodeMultiString(const QByteArray &data); // up to the empty string

/// The text a failed typed read reports for a value of another type, for
/// callers that raise it as an error: "... "Name" is of wrong kind or size".
QString regWrongTypeText(const QString &valueName);

/// Name of a root as the text format writes it ("HKEY_CURRENT_USER",
/// "HKEY_USERS\.DEFAULT").
QString regRootName(RegRoot root);
/// Parses "HKEY_CURRENT_USER", "HKCU", "HKEY_LOCAL_MACHINE" or "HKLM" (any case).
std::optional<RegRoot> regParseRoot(const QString &name);

/// The security identifier the current user's profile has below HKEY_USERS.
QString regCurrentUserSid();

/// A key named from its root: "HKCU\Software\Zel", also below
/// HKEY_CLASSES_ROOT (HKCR: the local machine's "Software\Classes") and
/// HKEY_USERS (HKU: ".DEFAULT" and the current user's SID). The path is
/// normalised ("Software\Zel").
struct RegKeyName {
    RegRoot root = RegRoot::CurrentUser;
    QString path;
};
/// The key, or nullopt with the reason in `error` ("unknown root key").
std::optional<RegKeyName> regParseKeyName(const QString &name, QString *error = nullptr);

/// Splits a key path on "\" and drops empty components.
QStringList regSplitPath(const QString &path);

/// The form names are compared in: each UTF-16 unit mapped to upper case on
/// its own (as the registry compares), big-endian, so that the bytes sort in
/// the order of the units. Two names are one exactly when their forms are
/// equal.
QByteArray regCompareKey(const QString &name);

/// A handle to one database file. Thread-safe; a batch holds it for its thread.
/// Several processes may use the same file at once.
class Registry {
public:
    /// Opens the database file, creating it (mode 0600) when missing. A file
    /// that cannot be written opens for reading only (isReadOnly). Null on
    /// failure, with the file and the reason in `error`; a damaged file is
    /// left exactly as it is.
    static std::shared_ptr<Registry> openFile(const QString &file, QString *error = nullptr);
    /// The store of the current prefix folder (registry.db), shared by the
    /// process and reopened when the prefix folder changes. Null on failure
    /// (tried again on the next call), with the reason in `error`. A failed
    /// open and a read-only fallback are said once on the debugger output
    /// (again only when the file or the reason changes).
    static std::shared_ptr<Registry> current(QString *error = nullptr);

    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    QString fileName() const;
    /// Whether the file opened for reading only; every write then fails
    /// with RegError::Storage and readOnlyReason() as its errorText().
    bool isReadOnly() const;
    /// Why changes cannot be saved ("... is open for reading only (...):
    /// changes cannot be saved"); empty when writable.
    QString readOnlyReason() const;
    /// The file and SQLite's reason for the last failed operation (of any
    /// thread), for messages: "the registry file ... is damaged (...)".
    QString errorText() const;
    /// How long a write waits for another program's transaction before it
    /// fails with RegError::Storage (30 s unless changed).
    void setBusyTimeout(int ms);

    /// Opens a key by path ("\Software\Zel" or "Software\Zel": leading,
    /// trailing and doubled backslashes are ignored; an empty path is the root).
    /// An invalid key with NotFound, or Storage, in `error` when it fails.
    RegistryKey openKey(RegRoot root, const QString &path, RegAccess access = RegAccess::Read,
                        RegError *error = nullptr);
    /// True when the key exists. False too when the store could not be read
    /// (a damaged page): then `error` is RegError::Storage, and errorText()
    /// says why; else None.
    bool keyExists(RegRoot root, const QString &path, RegError *error = nullptr);
    /// Deletes a key with all its values and sub-keys. NotFound when missing.
    RegError deleteTree(RegRoot root, const QString &path);
    /// Moves a key tree (values and sub-keys) to another path of the same
    /// root, deleting the source. When the target exists the trees merge, the
    /// source's values replacing values of the same name. NotFound when the
    /// source is missing, InvalidName for a move into its own sub-tree.
    RegError moveTree(RegRoot root, const QString &from, const QString &to);

    /// A batch of writes (or of reads that must see one consistent state):
    /// everything done through this store on this thread until commit() is
    /// one transaction. Other threads of the process wait; other processes
    /// see all of it or none of it. Destroying an uncommitted batch rolls it
    /// back. Batches nest: only the outermost commit() writes.
    class Batch {
    public:
        ~Batch();
        Batch(Batch &&other) noexcept;
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        /// Whether the transaction began. When it did not (the database is
        /// unusable, or another program held it past the busy time-out),
        /// every write of the batch fails and commit() answers false.
        bool isActive() const;
        /// Commits; false when the database refused (nothing was written then).
        bool commit();
        /// Drops the batch's writes.
        void rollback();

    private:
        friend class Registry;
        explicit Batch(std::shared_ptr<RegistryStore> store, bool write);
        std::shared_ptr<RegistryStore> m_store;
        bool m_active = false;
    };
    /// Begins a write batch (an immediate transaction).
    Batch beginBatch();
    /// Begins a read snapshot: every read until the end sees one state.
    Batch beginRead();

private:
    friend class RegistryKey;
    explicit Registry(std::shared_ptr<RegistryStore> store);
    std::shared_ptr<RegistryStore> m_store;
};

/// An open key. Cheap to copy; invalid when the open failed. Operations on a
/// key that another program has deleted fail with NotOpen.
class RegistryKey {
public:
    RegistryKey() = default;

    /// Opens a key of the current prefix's registry (Registry::current()).
    static RegistryKey open(RegRoot root, const QString &path, RegAccess access = RegAccess::Read);

    bool isValid() const { return m_id != 0; }
    bool isWritable() const { return m_writable; }
    RegRoot root() const { return m_root; }
    /// The path as it was opened, normalised ("Software\Zel").
    QString path() const { return m_path; }

    /// Opens or creates a key below this one.
    RegistryKey openSubKey(const QString &path, RegAccess access = RegAccess::Read) const;

    /// Reads a value. A missing value gives std::nullopt with NotFound.
    std::optional<RegValue> readValue(const QString &name, RegError *error = nullptr) const;
    /// The value's type, or std::nullopt when it does not exist.
    std::optional<RegType> valueType(const QString &name) const;
    bool hasValue(const QString &name) const { return valueType(name).has_value(); }

    /// Typed reads: the value, or an empty/zero result with the reason in
    /// `error` (NotFound for a missing value, WrongType for another type).
    /// readString accepts String and ExpandString.
    QString readString(const QString &name, RegError *error = nullptr) const;
    std::optional<uint32_t> readDWord(const QString &name, RegError *error = nullptr) const;
    std::optional<uint64_t> readQWord(const QString &name, RegError *error = nullptr) const;
    std::optional<QByteArray> readBinary(const QString &name, RegError *error = nullptr) const;
    std::optional<QStringList> readMultiString(const QString &name, RegError *error = nullptr) const;

    /// Writes (creating or replacing) a value; the key must be open for writing.
    RegError writeValue(const QString &name, RegType type, const QByteArray &data) const;
    RegError writeString(const QString &name, const QString &text, RegType type = RegType::String) const;
    RegError writeDWord(const QString &name, uint32_t value) const;
    RegError writeQWord(const QString &name, uint64_t value) const;
    RegError writeBinary(const QString &name, const QByteArray &data) const;
    RegError writeMultiString(const QString &name, const QStringList &list) const;

    /// Deletes one value (NotFound when missing).
    RegError deleteValue(const QString &name) const;
    /// Deletes a sub-key tree below this key.
    RegError deleteSubKeyTree(const QString &path) const;

    /// Names of the direct sub-keys (sorted, case ignored) and of the values
    /// (in creation order). A storage failure gives an empty or partial list
    /// with Storage in `error` (a listing never ends early silently).
    QStringList subKeyNames(RegError *error = nullptr) const;
    QStringList valueNames(RegError *error = nullptr) const;
    /// All values with their data, in creation order.
    QList<RegValue> values(RegError *error = nullptr) const;
    /// Opens the direct sub-key `name` for reading from this key's handle.
    RegistryKey child(const QString &name, RegError *error = nullptr) const;
    /// The store's errorText(), for messages about a failed call.
    QString errorText() const;

    /// A key of a store by id (for the store's own code).
    static RegistryKey fromStore(std::shared_ptr<RegistryStore> store, int64_t id, RegRoot root, QString path,
                                 bool writable);

private:
    friend class Registry;
    std::shared_ptr<RegistryStore> m_store;
    int64_t m_id = 0;
    RegRoot m_root = RegRoot::CurrentUser;
    QString m_path;
    bool m_writable = false;
};

} // namespace zel::platform
