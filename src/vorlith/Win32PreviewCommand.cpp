#include "vorlith/Win32PreviewCommand.h"

#include "SafeFileNames.h"
#include "base/Exceptions.h"
#include "main/MainForm.h"
#include "preview/PreviewTree.h"
#include "preview/win32/Win32Preview.h"
#include "text/WideText.h"
#include "ui/win32/Win32Windows.h"
#include "vorlith/CheckFit.h"
#include "vorlith/NamedForm.h"
#include "vorlith/PreviewAll.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <fcntl.h>
#include <io.h>
// clang-format on

namespace vorlith {

namespace {

constexpr const char* NoDisplay = "no display to show the window on";

// The extension of a file name, lower case; empty for none (and for standard output, "-").
std::string ExtensionOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\:");
    const std::size_t dot = fileName.find_last_of('.');
    if (fileName == "-" || dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Writes bytes to the file named ("-": standard output); the reason where it cannot.
bool WriteOutput(const std::string& fileName, const void* bytes, std::size_t size,
                 std::string& reason) {
    std::FILE* file = stdout;
    if (fileName == "-") {
        _setmode(_fileno(stdout), _O_BINARY);
    } else {
        file = _wfopen(WideFromUtf8(fileName).c_str(), L"wb");
        if (!file) {
            reason = std::strerror(errno);
            return false;
        }
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const bool closed = fileName == "-" ? std::fflush(stdout) == 0 : std::fclose(file) == 0;
    if (!written || !closed)
        reason = std::strerror(errno);
    return written && closed;
}

// Writes bytes into the file named; raises std::runtime_error with the line to tell where it
// cannot.
void WriteFile(const std::string& fileName, const void* bytes, std::size_t size) {
    std::string reason;
    if (!WriteOutput(fileName, bytes, size, reason))
        throw std::runtime_error(fileName + ": " + reason);
}

// The picture of the form's preview in PNG; raises EOutOfResources where the system makes no
// window, and std::runtime_error for a picture that cannot be written into fileName.
std::vector<std::uint8_t> PngPicture(std::unique_ptr<TWin32PreviewForm> form,
                                     const std::string& fileName) {
    const TWin32PreviewWindow window(std::move(form));
    std::vector<std::uint8_t> picture = window.Picture("png");
    if (picture.empty())
        throw std::runtime_error(fileName + ": cannot write png pictures");
    return picture;
}

// One PNG picture per page of the form named name in folder (made where it is not there, and
// ending in a separator), each named after its page; a form without pages gets one, named after
// the form. Returns the files written, as paths inside the folder; raises what PngPicture
// raises, and std::runtime_error where the folder or a file cannot be written.
std::vector<std::string> WritePages(std::span<const std::uint8_t> stream, const std::string& name,
                                    std::vector<TScenePage> pages, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(WideFromUtf8(folder), error);
    if (error)
        throw std::runtime_error(folder + ": " + error.message());
    if (pages.empty())
        pages.push_back({-1, name, {}, 0});
    dump::SafeFileNames names;
    std::vector<std::string> files;
    for (const TScenePage& page : pages) {
        files.push_back(names.Take(page.Title(), ".png"));
        const std::string file = folder + files.back();
        const std::vector<std::uint8_t> picture =
            PngPicture(ReadWin32PreviewForm(stream, {page.Object}), file);
        WriteFile(file, picture.data(), picture.size());
    }
    return files;
}

// The previews that the main window opened; a closed one is hidden, and destroyed when the next
// one opens or with the program.
std::vector<std::unique_ptr<TWin32PreviewWindow>>& OpenPreviews() {
    static std::vector<std::unique_ptr<TWin32PreviewWindow>> previews;
    return previews;
}

} // namespace

void EnableWin32FormPreview(TMainForm& form) {
    form.EnablePreview([&form](const std::string&, std::span<const std::uint8_t> stream) {
        std::vector<std::unique_ptr<TWin32PreviewWindow>>& previews = OpenPreviews();
        std::erase_if(previews, [](const auto& preview) {
            return !IsWindow(preview->Window()) || !IsWindowVisible(preview->Window());
        });
        auto preview = std::make_unique<TWin32PreviewWindow>(ReadWin32PreviewForm(stream),
                                                             win32::WindowOf(form.Peer()));
        preview->Show();
        previews.push_back(std::move(preview));
    });
}

int RunWin32PreviewCommand(const CommandLine& commandLine) {
    const std::string& output = commandLine.OutputFile;
    const std::string extension = ExtensionOf(output);
    const bool json = extension == "json";
    const char* format = extension.empty() ? "png" : Win32PictureFormat(extension);
    if (!output.empty() && !json && !format)
        return AnswerUsageError("cannot write " + extension +
                                " pictures; the formats are bmp, gif, jpeg, jpg, png, tif, tiff, "
                                "and json for the scene");

    DWORD consoleMode = 0;
    if (output == "-" && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &consoleMode))
        return Fail(PictureOnTerminal);

    const TNamedForm named = LoadNamedForm(commandLine);
    if (!named.Module)
        return Fail(named.Failure);
    std::unique_ptr<TWin32PreviewForm> form;
    try {
        form = ReadWin32PreviewForm(named.Stream);
    } catch (const std::exception& e) {
        return Fail(IncorrectFormat(commandLine, e));
    }
    std::vector<TScenePage> pages = ScenePages(*form->Scene.Document);
    if (!commandLine.Page.empty()) {
        const int shown = FindScenePage(pages, commandLine.Page);
        if (shown < 0)
            return Fail(NoPageNamed(commandLine));
        form = ReadWin32PreviewForm(named.Stream, {shown});
    }
    std::string reason;
    if (commandLine.AllPages) {
        try {
            WritePages(named.Stream, commandLine.FormName, pages, output);
        } catch (const EOutOfResources&) {
            return Fail(NoDisplay);
        } catch (const std::runtime_error& failure) {
            return Fail(failure.what());
        }
        return 0;
    }
    if (json) {
        const std::string text = SceneJson(form->Scene);
        return WriteOutput(output, text.data(), text.size(), reason) ? 0
                                                                     : Fail(output + ": " + reason);
    }
    // The picture is drawn by the system's windows too, so without a desktop to make them on
    // (no display under Wine) there is neither a window nor a picture.
    std::optional<TWin32PreviewWindow> made;
    try {
        made.emplace(std::move(form));
    } catch (const EOutOfResources&) {
        return Fail(NoDisplay);
    }
    TWin32PreviewWindow& window = *made;
    if (output.empty()) {
        window.OnClosed = [] { PostQuitMessage(0); };
        window.Show();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return 0;
    }
    const std::vector<std::uint8_t> picture = window.Picture(format);
    if (picture.empty())
        return Fail(output + ": cannot write " + format + " pictures");
    return WriteOutput(output, picture.data(), picture.size(), reason)
               ? 0
               : Fail(output + ": " + reason);
}

int RunWin32PreviewAllCommand(const CommandLine& commandLine) {
    // Without a display no form is drawn: that is told once, and the command ends.
    bool displayed = true;
    const int status = RunPreviewAll(commandLine, [&](const std::string& name,
                                                      std::span<const std::uint8_t> stream,
                                                      const std::string& folder,
                                                      const std::string& stem) {
        if (!displayed)
            throw std::runtime_error(NoDisplay);
        std::unique_ptr<TWin32PreviewForm> form = ReadWin32PreviewForm(stream);
        const std::vector<TScenePage> pages = ScenePages(*form->Scene.Document);
        std::vector<std::string> files{stem + ".png", stem + ".json"};
        const std::string scene = SceneJson(form->Scene);
        try {
            const std::vector<std::uint8_t> picture =
                PngPicture(std::move(form), folder + files[0]);
            WriteFile(folder + files[0], picture.data(), picture.size());
            WriteFile(folder + files[1], scene.data(), scene.size());
            if (commandLine.AllPages && !pages.empty())
                for (const std::string& page : WritePages(stream, name, pages, folder + stem + "/"))
                    files.push_back(stem + "/" + page);
        } catch (const EOutOfResources&) {
            displayed = false;
            throw std::runtime_error(NoDisplay);
        }
        return files;
    });
    return status;
}

int RunWin32CheckFitCommand(const CommandLine& commandLine) {
    TWin32SceneMeasure measure;
    return RunCheckFit(commandLine,
                       [&](const TFormDocument& tree) { return BuildPreviewScene(tree, measure); });
}

} // namespace vorlith
