// Debugger output, GUIDs, dynamic libraries and processor affinity.
#include "platform/cpu_affinity.h"
#include "platform/debugout.h"
#include "platform/dynlib.h"
#include "platform/guid.h"

#include "platform/qstring_printer_p.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace zel::platform;

namespace {

QStringList g_captured;

void captureMessages(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    g_captured.append(QString::fromLatin1(context.category) + "|" + text);
}

} // namespace

TEST(DebugOutput, GoesToItsCategoryOnlyWhenEnabled)
{
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    g_captured.clear();
    outputDebugString("silent by default");
    QLoggingCategory::setFilterRules("zel.debugoutput.debug=true");
    outputDebugString("Version check: 5.0.0.12");
    QLoggingCategory::setFilterRules(QString());
    outputDebugString("silent again");
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_captured, QStringList{"zel.debugoutput|Version check: 5.0.0.12"});
}

TEST(Guid, NewGuidsAreUniqueInRegistryForm)
{
    const QRegularExpression form("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$");
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString guid = createGuidString();
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000);
    const QUuid fixed("{8d3b6a2e-0f4c-4e7b-9a1d-2c5e6f708192}");
    EXPECT_EQ(guidToString(fixed), QString("{8D3B6A2E-0F4C-4E7B-9A1D-2C5E6F708192}"));
}

TEST(DynamicLibrary, WindowsScalerNameFindsTheInstalledLibrary)
{
    for (const char *name : {"swscale.dll", "SWSCALE.DLL"}) {
        DynamicLibrary library(name);
        ASSERT_TRUE(library.isLoaded()) << name;
        EXPECT_NE(library.fileName().find("libswscale.so"), std::string::npos) << library.fileName();
        for (const char *symbol : {"sws_getContext", "sws_scale", "sws_freeContext"})
            EXPECT_NE(library.resolve(symbol), nullptr) << symbol;
        EXPECT_EQ(library.resolve("sws_no_such_symbol"), nullptr);
    }
    // Without the development package's plain name, the versioned objects remain candidates.
    const std::vector<std::string> candidates = hostLibraryCandidates("swscale.dll");
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates.front(), "libswscale.so");
    EXPECT_TRUE(QString::fromStdString(candidates[1]).contains(QRegularExpression("/libswscale\\.so\\.\\d+")));

    DynamicLibrary missing("zelscaler_not_installed.dll");
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.resolve("anything"), nullptr);
    DynamicLibrary host("libz.so.1");
    EXPECT_TRUE(host.isLoaded());
    host.unload();
    EXPECT_FALSE(host.isLoaded());
}

TEST(DynamicLibrary, VersionedObjectsComeNewestFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    for (const char *file :
         {"libzelprobe.so.2", "libzelprobe.so.10", "libzelprobe.so.9.1", "libzelprobe.so.9", "libzelprobeother.so.99"})
        std::ofstream(folder + "/" + file) << "not an ELF file";
    const zel::test::ScopedEnv path("LD_LIBRARY_PATH", dir.path().toLocal8Bit());
    EXPECT_EQ(hostLibraryCandidates("ZelProbe.dll"),
              (std::vector<std::string>{"libzelprobe.so", folder + "/libzelprobe.so.10", folder + "/libzelprobe.so.9.1",
                                        folder + "/libzelprobe.so.9", folder + "/libzelprobe.so.2"}));
    // None of them opens: the library stays unloaded.
    DynamicLibrary probe("zelprobe.dll");
    EXPECT_FALSE(probe.isLoaded());
    EXPECT_TRUE(probe.fileName().empty());
}

TEST(DynamicLibrary, ModuleFileNamesTheProgramAndItsLibraries)
{
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(moduleFileName(nullptr), program);
    // The loader's handle of the program itself has no name of its own.
    void *self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(moduleFileName(self), program);
    dlclose(self);
    void *zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zlib, nullptr);
    const std::string file = moduleFileName(zlib);
    EXPECT_NE(file.find("libz.so"), std::string::npos) << file;
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    dlclose(zlib);
}

TEST(Affinity, ThreadsCanBePinnedWithinTheProcessMask)
{
    const auto masks = processAffinityMasks();
    ASSERT_TRUE(masks);
    EXPECT_NE(masks->process, 0u);
    EXPECT_EQ(masks->process & ~masks->system, 0u);
    EXPECT_GE(processorCount(), 1);
    EXPECT_EQ(masks->system, onlineProcessorMask());

    const uint64_t lowest = masks->process & (~masks->process + 1);
    uint64_t previous = 0, pinned = 0, afterBadMasks = 0;
    std::thread worker([&] {
        const uint64_t before = currentThreadAffinityMask();
        previous = setThreadAffinityMask(pthread_self(), lowest);
        pinned = currentThreadAffinityMask();
        EXPECT_EQ(previous, before);
        EXPECT_EQ(setThreadAffinityMask(pthread_self(), 0), 0u);
        if (~masks->system != 0) {
            EXPECT_EQ(setThreadAffinityMask(pthread_self(), ~masks->system), 0u);
        }
        afterBadMasks = currentThreadAffinityMask();
    });
    worker.join();
    EXPECT_EQ(previous, masks->process);
    EXPECT_EQ(pinned, lowest);
    EXPECT_EQ(afterBadMasks, lowest);
}
