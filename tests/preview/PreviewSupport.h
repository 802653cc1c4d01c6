// What the preview's tests share: forms written for them and previewed, on the offscreen platform
// that the test program sets up (OffscreenTestMain.cpp).
#pragma once

#include "preview/Preview.h"
#include "writers/FormStreamWriter.h"

#include <QApplication>
#include <functional>
#include <memory>
#include <vector>

namespace vorlith::test {

// A form of 400 x 300 pixels whose properties and children the caller writes; its own
// properties' list is still open when properties is called, and closed before children.
inline std::vector<std::uint8_t>
FormWith(const std::function<void(FormStreamWriter&)>& children,
         const std::function<void(FormStreamWriter&)>& properties = {}) {
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("Caption").Str("Test").Property("ClientWidth").Int(400);
    w.Property("ClientHeight").Int(300);
    if (properties)
        properties(w);
    w.EndList();
    if (children)
        children(w);
    w.EndList();
    return w.Bytes();
}

inline std::unique_ptr<TPreviewWindow> PreviewOf(const std::vector<std::uint8_t>& stream) {
    return MakePreview(stream, QStringLiteral("Test"));
}

} // namespace vorlith::test
