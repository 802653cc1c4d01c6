// Folders of a test process's own under the system's temporary folder, removed with everything
// in them: test programs run side by side (CTest's -j, a release and a sanitizer build at once)
// and one after another as different users, and none may meet another's files.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace vorlith::test {

class TempFolder {
public:
    // A folder that did not exist before: one left behind by an earlier process of the same
    // id, perhaps another user's, is passed over.
    TempFolder() {
        static int counter = 0;
#ifdef _WIN32
        const int process = ::_getpid();
#else
        const int process = static_cast<int>(::getpid());
#endif
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            FPath = base /
                    ("vorlith-test-" + std::to_string(process) + "-" + std::to_string(counter++));
            std::error_code error;
            if (std::filesystem::create_directory(FPath, error))
                return;
        }
        throw std::runtime_error("no temporary folder could be made in " + base.string());
    }
    ~TempFolder() {
        std::error_code ignored;
        // Windows keeps a process's current folder, which an open dialog may have moved here.
        const std::filesystem::path current = std::filesystem::current_path(ignored);
        if (!ignored && current.native().rfind(FPath.native(), 0) == 0)
            std::filesystem::current_path(FPath.parent_path(), ignored);
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const {
        return FPath;
    }
    std::string File(const std::string& name) const {
        return (FPath / name).string();
    }

    // The process's own folder, made when first asked for and removed when the process ends.
    static const TempFolder& OfProcess() {
        static const TempFolder folder;
        return folder;
    }

private:
    std::filesystem::path FPath;
};

} // namespace vorlith::test
