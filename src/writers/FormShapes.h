// Forms shaped as real programs' forms are: a wizard whose pages store no bounds, controls of
// classes derived from the standard kinds, components that are no controls, margins, a group
// box over a control stored before it, a tool bar with the images of an image list; and the
// hostile layouts that the preview's budgets hold in.
#pragma once

#include "writers/FormStreamWriter.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::test {

// A bitmap file of 24 bits a pixel, each pixel the colour (0xRRGGBB) that colour gives.
template <class Colour> std::vector<std::uint8_t> Bitmap24(int width, int height, Colour colour) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t bits = stride * static_cast<std::uint32_t>(height);
    FormStreamWriter w;
    w.Raw("BM").Le(54 + bits, 4).Le(0, 4).Le(54, 4);
    w.Le(40, 4).Le(static_cast<std::uint32_t>(width), 4).Le(static_cast<std::uint32_t>(height), 4);
    w.Le(1, 2).Le(24, 2).Le(0, 4).Le(bits, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4);
    for (int y = height - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = colour(x, y);
            w.Byte(rgb & 0xFF).Byte(rgb >> 8 & 0xFF).Byte(rgb >> 16 & 0xFF);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad)
            w.Byte(0);
    }
    return w.Bytes();
}

// The colours of the images of ImageListStream, one per image.
inline constexpr std::uint32_t ListColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// An image list stream of count images of side x side pixels (at most four), each filled with
// its colour of ListColours: the header, then the images in a row of four.
inline std::vector<std::uint8_t> ImageListStream(int count, int side) {
    FormStreamWriter w;
    w.Raw("IL").Le(0x101, 2).Le(static_cast<std::uint32_t>(count), 2).Le(4, 2).Le(4, 2);
    w.Le(static_cast<std::uint32_t>(side), 2).Le(static_cast<std::uint32_t>(side), 2);
    w.Le(0xFFFFFFFF, 4).Le(0, 2).Le(0xFFFF, 2).Le(0xFFFF, 2).Le(0xFFFF, 2).Le(0xFFFF, 2);
    const std::vector<std::uint8_t> strip =
        Bitmap24(4 * side, side, [&](int x, int) { return ListColours[x / side % 4]; });
    w.Raw({reinterpret_cast<const char*>(strip.data()), strip.size()});
    return w.Bytes();
}

// The header of a form of 400 x 300 pixels with its caption, its property list closed.
inline void FormHeader(FormStreamWriter& w, std::string_view className, std::string_view name,
                       std::string_view caption) {
    w.Signature().Object(className, name);
    w.Property("Caption").Str(caption).Property("ClientWidth").Int(400);
    w.Property("ClientHeight").Int(300).EndList();
}

// A wizard: a page-like container of a class of its program's own whose pages store no bounds
// (the second shown), with derived controls on the pages and below them, and components that
// are no controls though they store a size.
inline std::vector<std::uint8_t> WizardForm() {
    FormStreamWriter w;
    FormHeader(w, "TSetupWizardForm", "SetupWizardForm", "Setup");
    w.Object("TWizardBook", "Book").Property("Left").Int(0).Property("Top").Int(0);
    w.Property("Width")
        .Int(400)
        .Property("Height")
        .Int(250)
        .Property("ActivePage")
        .Identifier("KeysPage");
    w.EndList();
    w.Object("TWizardPage", "WelcomePage").Property("Caption").Str("Welcome").EndList();
    w.Object("TLabel", "WelcomeLabel").Property("Left").Int(8).Property("Top").Int(8);
    w.Property("Caption").Str("Welcome").EndList().EndList();
    w.EndList();
    w.Object("TWizardPage", "KeysPage").Property("Caption").Str("Keys").EndList();
    w.Object("TSetupStaticText", "KeysText").Property("Left").Int(16).Property("Top").Int(24);
    w.Property("Width").Int(120).Property("Height").Int(17).Property("AutoSize").Bool(false);
    w.Property("Caption").Str("Menu &keys:").EndList().EndList();
    w.Object("TSetupCheckBox", "KeysCheck").Property("Left").Int(16).Property("Top").Int(48);
    w.Property("Width").Int(97).Property("Height").Int(17).Property("Font.Name").Str("Segoe UI");
    w.Property("Font.Height").Int(-12).Property("Caption").Str("Show the keys of menus");
    w.Property("Checked").Bool(true);
    w.EndList().EndList();
    w.EndList();
    w.Object("TWizardPage", "DonePage").Property("Caption").Str("Done").EndList();
    w.Object("TLabel", "DoneLabel").Property("Left").Int(8).Property("Top").Int(8);
    w.Property("Caption").Str("Done").EndList().EndList();
    w.EndList();
    w.EndList(); // the book's children
    w.Object("TSetupButton", "NextButton").Property("Left").Int(316).Property("Top").Int(264);
    w.Property("Width").Int(75).Property("Height").Int(25).Property("Caption").Str("&Next >");
    w.EndList().EndList();
    w.Object("TFancyWidget", "Fancy").Property("Left").Int(8).Property("Top").Int(264);
    w.Property("Width").Int(60).Property("Height").Int(25).EndList().EndList();
    w.Object("TImageList", "Glyphs").Property("Left").Int(100).Property("Top").Int(8);
    w.Property("Width").Int(32).Property("Height").Int(32).EndList().EndList();
    w.Object("TSaveDialog", "SaveDialog").Property("Left").Int(140).Property("Top").Int(8);
    w.EndList().EndList();
    w.EndList();
    return w.Bytes();
}

// A tool bar aligned with margins and a flat bevel, showing the images of an image list; a
// group box over a panel stored before it, with a check box at Top 16.
inline std::vector<std::uint8_t> ToolsForm() {
    FormStreamWriter w;
    FormHeader(w, "TToolsForm", "ToolsForm", "Tools");
    w.Object("TImageList", "Images").Property("Left").Int(8).Property("Top").Int(200);
    w.Property("Bitmap").BinaryValue(ImageListStream(2, 16)).EndList().EndList();
    w.Object("TToolBar", "Tools").Property("Left").Int(0).Property("Top").Int(0);
    w.Property("Width").Int(400).Property("Height").Int(30).Property("AlignWithMargins").Bool(true);
    w.Property("Margins.Left").Int(7).Property("Margins.Top").Int(4);
    w.Property("Margins.Right").Int(7).Property("Margins.Bottom").Int(0);
    w.Property("BevelKind").Identifier("bkFlat").Property("Images").Identifier("Images");
    w.EndList();
    w.Object("TToolButton", "RedButton").Property("Left").Int(0).Property("Top").Int(0);
    w.Property("ImageIndex").Int(0).EndList().EndList();
    w.Object("TToolButton", "GreenButton").Property("Left").Int(23).Property("Top").Int(0);
    w.Property("ImageIndex").Int(1).EndList().EndList();
    w.Object("TToolButton", "NoImageButton").Property("Left").Int(46).Property("Top").Int(0);
    w.Property("ImageIndex").Int(7).EndList().EndList();
    w.EndList();
    w.Object("TPanel", "Behind").Property("Left").Int(20).Property("Top").Int(60);
    w.Property("Width").Int(100).Property("Height").Int(100).Property("Color").Identifier("clRed");
    w.Property("ParentBackground").Bool(false).EndList().EndList();
    w.Object("TGroupBox", "Group").Property("Left").Int(8).Property("Top").Int(50);
    w.Property("Width").Int(200).Property("Height").Int(120).Property("Caption").Str("Options");
    w.EndList();
    w.Object("TCheckBox", "GroupCheck").Property("Left").Int(8).Property("Top").Int(16);
    w.Property("Width").Int(180).Property("Height").Int(17).Property("Caption").Str("Word wrap");
    w.EndList().EndList();
    w.EndList();
    w.EndList();
    return w.Bytes();
}

// count images of 4,096 x 4,096 pixels, each at a small place, each with picture: the layout
// whose pictures alone would take gigabytes.
inline std::vector<std::uint8_t> ManyPicturesForm(int count,
                                                  const std::vector<std::uint8_t>& picture) {
    FormStreamWriter w;
    w.Signature().Object("TPicturesForm", "PicturesForm");
    w.Property("ClientWidth").Int(800).Property("ClientHeight").Int(600).EndList();
    for (int i = 0; i < count; ++i) {
        w.Object("TImage", "Image" + std::to_string(i));
        w.Property("Left").Int(i % 10 * 80).Property("Top").Int(i / 10 * 60);
        w.Property("Width").Int(80).Property("Height").Int(60).Property("Stretch").Bool(true);
        w.Property("Picture.Data").BinaryValue(picture).EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

// count buttons of 4,096 x 4,096 pixels on a form of that size: the layout whose painting
// alone would take minutes.
inline std::vector<std::uint8_t> ManyButtonsForm(int count) {
    FormStreamWriter w;
    w.Signature().Object("TButtonsForm", "ButtonsForm");
    w.Property("ClientWidth").Int(4096).Property("ClientHeight").Int(4096).EndList();
    for (int i = 0; i < count; ++i) {
        w.Object("TButton", "B").Property("Left").Int(i % 7).Property("Top").Int(i % 5);
        w.Property("Width").Int(4096).Property("Height").Int(4096).Property("Caption").Str("B");
        w.EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

// Sizes and places at the ends of their range on a form that asks for a client area far too wide
// and of a negative height: an image far away, a grid of ever so many cells, a label in a font of
// the most negative height.
inline std::vector<std::uint8_t> HostileSizesForm() {
    FormStreamWriter w;
    w.Signature().Object("TTestForm", "TestForm");
    w.Property("Caption").Str("Test").Property("ClientWidth").Int(100000);
    w.Property("ClientHeight").Int32Value(-100000).EndList();
    w.Object("TImage", "Far").Property("Left").Int32Value(INT32_MIN);
    w.Property("Top").Int32Value(INT32_MAX).Property("Width").Int32Value(INT32_MAX);
    w.Property("Height").Int32Value(-5).EndList().EndList();
    w.Object("TStringGrid", "Grid").Property("ColCount").Int32Value(INT32_MAX);
    w.Property("RowCount").Int32Value(INT32_MAX).Property("DefaultColWidth").Int(0);
    w.Property("Width").Int(100000).Property("Height").Int(100000).EndList().EndList();
    w.Object("TLabel", "Huge").Property("Font.Height").Int32Value(INT32_MIN);
    w.Property("Caption").Str("x").EndList().EndList();
    w.EndList();
    return w.Bytes();
}

// Twenty radio groups of 256 buttons each, and 150 panels each inside the one before.
inline std::vector<std::uint8_t> RadioGroupsAndNestingForm() {
    FormStreamWriter w;
    FormHeader(w, "TTestForm", "TestForm", "Test");
    for (int group = 0; group < 20; ++group) {
        w.Object("TRadioGroup", "G").Property("Items.Strings").BeginList();
        for (int i = 0; i < 256; ++i)
            w.Str("x");
        w.EndList().EndList().EndList();
    }
    for (int i = 0; i < 150; ++i)
        w.Object("TPanel", "P").EndList();
    for (int i = 0; i < 150; ++i)
        w.EndList();
    w.EndList();
    return w.Bytes();
}

// A form whose one component holds count names, "Member0" to "Member<count - 1>": as a set, all
// on one line of its text, or with shortLines as a list of names, one a line, the same names in
// a text of nearly the same size.
inline std::vector<std::uint8_t> LongLineForm(int count, bool shortLines) {
    FormStreamWriter w;
    FormHeader(w, "TLineForm", "LineForm", "Lines");
    w.Object("TOptions", "Options").Property("Left").Int(8).Property("Top").Int(8);
    w.Property("Width").Int(200).Property("Height").Int(100).Property("Members");
    w.Byte(shortLines ? FormStreamWriter::List : FormStreamWriter::Set);
    for (int i = 0; i < count; ++i) {
        const std::string name = "Member" + std::to_string(i);
        if (shortLines)
            w.Identifier(name);
        else
            w.ShortString(name);
    }
    w.Byte(FormStreamWriter::End).Property("Tag").Int(7).EndList().EndList().EndList();
    return w.Bytes();
}

// Lists of count entries each: a tab control's tabs, a list view's columns, a status bar's
// panels, a list box's items and a memo's lines, the layout whose lists alone would take a
// drawing minutes to add one by one.
inline std::vector<std::uint8_t> LongListsForm(int count) {
    FormStreamWriter w;
    FormHeader(w, "TListsForm", "ListsForm", "Lists");
    const auto strings = [&](std::string_view className, std::string_view name,
                             std::string_view property, int left, int top) {
        w.Object(className, name).Property("Left").Int(left).Property("Top").Int(top);
        w.Property(property).BeginList();
        for (int i = 0; i < count; ++i)
            w.Str(std::string("T").append(std::to_string(i)));
        w.EndList().EndList().EndList();
    };
    const auto collection = [&](std::string_view className, std::string_view name,
                                std::string_view property, std::string_view text, int top) {
        w.Object(className, name).Property("Top").Int(top);
        if (className == "TListView")
            w.Property("ViewStyle").Identifier("vsReport");
        w.Property(property).BeginCollection();
        for (int i = 0; i < count; ++i) {
            w.Item().Property(text).Str(std::string("C").append(std::to_string(i)));
            w.Property("Width").Int(30).EndList();
        }
        w.EndList().EndList().EndList();
    };
    strings("TTabControl", "Tabs", "Tabs.Strings", 0, 0);
    collection("TListView", "Columns", "Columns", "Caption", 100);
    collection("TStatusBar", "Panels", "Panels", "Text", 0);
    strings("TListBox", "Items", "Items.Strings", 200, 0);
    strings("TMemo", "Lines", "Lines.Strings", 300, 0);
    w.EndList();
    return w.Bytes();
}

} // namespace vorlith::test
