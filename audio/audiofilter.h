#pragma once
// The filter base of the audio chain and the process-wide filter factory.
// Filters are created by class name (letter case ignored) from the classes
// that filter modules add at their start-up:
//
//     AudioFilterFactory->Add(AudioFilterClassOf<TGain>());
//     TAudioFilterPtr f = AudioFilterFactory->GetFilter("tgain");

#include "framework/stringlist.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace zel::audio {

class TAudioIO;
class TAudioProcessor;

/// A stage's processing. Its settings are its published properties, read and
/// written as "ClassName.property=value" lines through Parameters.
class TAudioFilterBase : public QObject
{
    Q_OBJECT

public:
    /// ByPass true, no parameters.
    TAudioFilterBase();
    /// Frees the parameter list. Free filters through TAudioFilterPtr, which
    /// runs UnInit first (a destructor cannot reach the subclass's UnInit).
    ~TAudioFilterBase() override;

    virtual bool GetByPass() const;
    virtual void SetByPass(bool value);
    /// Whether the stage passes its input to its output unchanged.
    bool ByPass() const { return GetByPass(); }

    /// Binds the filter to processor's input and output; answers whether
    /// the filter can work on them.
    virtual bool Init(TAudioProcessor *processor);
    /// Processes the input's valid samples into the output.
    virtual void Filter(QObject *Sender) = 0;
    /// Delivers anything held back; nothing in the base.
    virtual void Flush(QObject *Sender);
    /// Releases what Init acquired. The processor's descriptions may already
    /// be gone when it runs.
    virtual void UnInit() = 0;

    /// This filter's settings as lines under "ClassName." (valid until the
    /// next call; owned by the filter).
    framework::TStrings *Parameters();
    /// Applies lines written as Parameters writes them; false when an
    /// enumeration or set value named no value.
    bool SetParameters(const framework::TStrings *lines);

    TAudioIO *in_audio() const { return Fin_audio; }
    TAudioIO *out_audio() const { return Fout_audio; }

protected:
    framework::TStringList *FParameters;
    TAudioIO *Fin_audio = nullptr;
    TAudioIO *Fout_audio = nullptr;
    bool FBypass = true;
};

/// Frees a filter as the platform does: UnInit, then the object.
struct TAudioFilterDeleter {
    void operator()(TAudioFilterBase *filter) const;
};
using TAudioFilterPtr = std::unique_ptr<TAudioFilterBase, TAudioFilterDeleter>;

/// A filter class: its meta-object (for its name) and its virtual
/// constructor.
struct TAudioFilterClassInfo {
    const QMetaObject *meta;
    TAudioFilterBase *(*create)();
    QString ClassName() const;
};
using TAudioFilterClass = const TAudioFilterClassInfo *;

/// The class reference of filter class T (default-constructible).
template <class T>
TAudioFilterClass AudioFilterClassOf()
{
    static const TAudioFilterClassInfo info{&T::staticMetaObject, []() -> TAudioFilterBase * { return new T(); }};
    return &info;
}

/// A thread-safe list of filter classes; every operation holds the list's
/// lock for its whole walk.
class TAudioFilterFactory
{
public:
    /// Adds a class; one added twice stays in the list once.
    void Add(TAudioFilterClass cls);
    bool have_filter(const QString &name) const;
    /// The class whose name is `name` (case ignored), or null.
    TAudioFilterClass GetFilterclass(const QString &name) const;
    /// A new filter of that class, or null. The caller owns it.
    TAudioFilterPtr GetFilter(const QString &name) const;
    int Count() const;
    /// The class names, in the order added.
    QStringList ClassNames() const;

private:
    TAudioFilterClass find(const QString &name) const;

    mutable std::mutex m_lock;
    std::vector<TAudioFilterClass> m_classes;
};

/// The one factory, from the audio module's start-up to its shutdown.
extern TAudioFilterFactory *AudioFilterFactory;

} // namespace zel::audio
