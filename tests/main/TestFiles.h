// Files for the window's tests: small modules of forms written where the tests may write.
#pragma once

#include "support/TempFolder.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace vorlith::test {

// A form with one property: "object <name>: <className>", "  Caption = '<caption>'", "end".
inline std::vector<std::uint8_t> SmallForm(std::string_view className, std::string_view name,
                                           std::string_view caption) {
    FormStreamWriter w;
    w.Signature().Object(className, name).Property("Caption").Str(caption).EndList().EndList();
    return w.Bytes();
}

inline std::string SmallFormText(std::string_view className, std::string_view name,
                                 std::string_view caption) {
    return "object " + std::string(name) + ": " + std::string(className) + "\r\n  Caption = '" +
           std::string(caption) + "'\r\nend\r\n";
}

// In the process's own folder, named after the running test too: a file that one test writes
// must not be another's while it is open (Windows refuses, or the reader sees it change).
inline std::string TestFilePath(const std::string& name) {
    std::string test;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name() + "-";
    for (char& c : test)
        if (c == '/')
            c = '_';
    return TempFolder::OfProcess().File(test + name);
}

// A file that cannot be written fails the test.
inline std::string WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::string path = TestFilePath(name);
    if (!SaveBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())))
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

inline std::string WriteModule(const std::string& name, const PeWriter& writer) {
    return WriteFile(name, writer.Bytes());
}

} // namespace vorlith::test
