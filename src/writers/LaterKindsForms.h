// A form as later versions of the class library write it: captions, texts, hints and list lines
// in wide and UTF-8 strings of several scripts, and numbers of the later kinds among the values
// of old, inside lists, collections and nested objects.
#pragma once

#include "writers/FormStreamWriter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlith::test {

// caption: the form's own caption, by default a word in Russian.
inline std::vector<std::uint8_t> LaterKindsForm(
    std::u16string_view caption = u"\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0438") {
    FormStreamWriter w;
    w.Signature().Object("TTranslatedForm", "TranslatedForm");
    w.Property("Left").Int(100).Property("Top").Int(80);
    w.Property("Caption").WideStr(caption);
    w.Property("ClientHeight").Int(220).Property("ClientWidth").Int(360);
    w.Property("Font.Name").WideStr(u"Tahoma");
    w.Property("Hint").Utf8Str(
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"); // Greek
    w.Property("DesignSize").Int64Value(-5000000000);
    w.Property("Zoom").SingleValue(0x3FC00000).Property("Ratio").DoubleValue(0x3FB999999999999A);
    w.EndList();
    w.Object("TLabel", "Label1");
    w.Property("Left").Int(8).Property("Top").Int64Value(8).Property("Width").Int(200);
    w.Property("Height").Int(13);
    w.Property("Caption").Utf8Str("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"); // Japanese, in UTF-8
    w.EndList().EndList();
    w.Object("TButton", "Button1");
    w.Property("Left").Int(8).Property("Top").Int(32).Property("Width").Int(120);
    w.Property("Height").Int(25);
    w.Property("Caption").WideStr(u"\u0645\u0631\u062D\u0628\u0627 \U0001F600"); // Arabic, an emoji
    w.Property("Hint").WideStr(u"It's \u00E9t\u00E9");
    w.EndList().EndList();
    w.Object("TEdit", "Edit1");
    w.Property("Left").Int(8).Property("Top").Int(64).Property("Width").Int(200);
    w.Property("Height").Int(21).Property("Text").WideStr(u"\u05E9\u05DC\u05D5\u05DD"); // Hebrew
    w.EndList().EndList();
    w.Object("TListBox", "ListBox1");
    w.Property("Left").Int(8).Property("Top").Int(96).Property("Width").Int(200);
    w.Property("Height").Int(97);
    w.Property("Items.Strings").BeginList();
    w.Str("plain").Utf8Str("caf\xC3\xA9").WideStr(u"\u4E2D\u6587").WideStr(u"\u0395\u03BB");
    w.CurrencyValue(15000).EndList();
    w.EndList().EndList();
    w.Object("TStatusBar", "StatusBar1");
    w.Property("Panels").BeginCollection();
    w.Item().Property("Text").WideStr(u"\u0E44\u0E17\u0E22").Property("Width").Int(100).EndList();
    w.IndexedItem(1).Property("Stamp").DateValue(0x40E61D7000000000).EndList();
    w.EndList();
    w.Property("SimplePanel").Bool(false);
    w.EndList().EndList();
    w.EndList();
    return w.Bytes();
}

} // namespace vorlith::test
