#include "vorlith/Win32PreviewCommand.h"

#include "base/Exceptions.h"
#include "main/MainForm.h"
#include "preview/win32/Win32Preview.h"
#include "text/WideText.h"
#include "ui/win32/Win32Windows.h"
#include "vorlith/NamedForm.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// clang-format off
#include <windows.h>
#include <fcntl.h>
#include <io.h>
// clang-format on

namespace vorlith {

namespace {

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
    std::string reason;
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
        return Fail("no display to show the window on");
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

} // namespace vorlith
