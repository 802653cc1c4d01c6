// Sample form streams: a small dialog that uses most kinds of value, a settings window that
// uses every kind of component that the preview draws, and large forms for measuring. Shared by the
// sample writer and the fuzzer's seed corpus.
#pragma once

#include "writers/FormStreamWriter.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorlith::sample {

using test::FormStreamWriter;

// Each object holds two lists, first its properties and then its children, and each needs its own
// EndList. An object without children therefore ends with two in a row, while a parent's second
// one comes after its last child.
inline void WriteDialog(FormStreamWriter& w) {
    std::vector<std::uint8_t> glyph(120);
    // A fixed pattern instead of random bytes, so that each run writes the same stream. The cast
    // keeps the low byte: i = 0 gives 11, i = 6 gives 233, and i = 7 gives 270 - 256 = 14.
    for (std::size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = static_cast<std::uint8_t>(i * 37 + 11);

    w.Signature().Object("TAboutBox", "AboutBox");
    w.Property("Left").Int(245).Property("Top").Int(108);
    w.Property("BorderIcons").SetValue({"biSystemMenu"});
    w.Property("BorderStyle").Identifier("bsDialog");
    w.Property("Caption").Str("About");
    w.Property("ClientHeight").Int(213).Property("ClientWidth").Int(298);
    w.Property("Color").Identifier("clBtnFace");
    w.Property("Font.Charset").Identifier("DEFAULT_CHARSET");
    w.Property("Font.Color").Identifier("clWindowText");
    w.Property("Font.Height").Int(-11);
    w.Property("Font.Name").Str("MS Sans Serif");
    // An empty set is still written as a value; the property is not left out.
    w.Property("Font.Style").SetValue({});
    w.Property("Position").Identifier("poScreenCenter");
    w.Property("OnCreate").Identifier("FormCreate");
    w.Property("PixelsPerInch").Int(96).Property("TextHeight").Int(13);
    // Ends the form's properties only. The objects from here on are its children, until the last
    // EndList of the function.
    w.EndList();

    w.Object("TPanel", "Panel1");
    w.Property("Left").Int(8).Property("Top").Int(8);
    w.Property("Width").Int(281).Property("Height").Int(161);
    w.Property("BevelOuter").Identifier("bvLowered");
    w.Property("TabOrder").Int(0);
    // The panel's child list is now open, so the next three objects belong to the panel and their
    // positions count from its corner.
    w.EndList();
    {
        w.Object("TImage", "ProgramIcon");
        w.Property("Left").Int(8).Property("Top").Int(8);
        // The bytes are the pattern from above and not a real picture, which is enough to exercise
        // a binary value.
        w.Property("Picture.Data").BinaryValue(glyph);
        w.Property("Stretch").Bool(true);
        w.Property("IsControl").Bool(true);
        w.EndList().EndList();

        w.Object("TLabel", "ProductName");
        w.Property("Left").Int(88).Property("Top").Int(16);
        w.Property("Caption").Str("Sam's Sample Program");
        // The text has 105 characters, so cut at 64 it takes two lines, of 64 and 41.
        w.Property("Hint").Str("A caption long enough to be written on lines of its own, "
                               "cut where each line holds sixty-four characters.");
        w.Property("ShowHint").Bool(true);
        w.EndList().EndList();

        w.Object("TMemo", "Comments");
        w.Property("Left").Int(8).Property("Top").Int(80);
        // The strings include a tab within a line and an empty line. The list has an EndList of
        // its own, which does not end the memo's properties.
        w.Property("Lines.Strings")
            .BeginList()
            .Str("First line")
            .Str("Tab\there")
            .Str("")
            .EndList();
        w.Property("ScrollBars").Identifier("ssVertical");
        w.Property("PopupMenu").NilValue();
        w.EndList().EndList();
    }
    // Ends the panel's children, so what follows is a child of the form again.
    w.EndList();

    w.Object("TListView", "Versions");
    // A collection is a value made of items. Each item is a property list with its own EndList,
    // and one more EndList closes the collection.
    w.Property("Columns").BeginCollection();
    w.Item().Property("Caption").Str("Name").Property("Width").Int(120).EndList();
    // This item carries an explicit index, unlike the one before it, so both ways of writing an
    // item occur in one collection.
    w.IndexedItem(1).Property("Caption").Str("Version").Property("Width").Int(60).EndList();
    w.EndList();
    // The arguments are the exponent and mantissa of an 80-bit extended number. The exponent is
    // stored with 0x3FFF added, so here it is 0, and the mantissa's top bit counts as 1:
    // 0xC000000000000000 is 1 + 0.5.
    w.Property("Zoom").Float(0x3FFF, 0xC000000000000000);  // 1.5
    // The exponent 0x4000 means a factor of 2, and the mantissa is about 1.5708, half of pi.
    w.Property("Scale").Float(0x4000, 0xC90FDAA22168C235); // pi
    w.EndList().EndList();

    w.PositionedObject(1, 2, "TButton", "OKButton");
    w.Property("Caption").Str("OK");
    w.Property("Default").Bool(true);
    w.Property("ModalResult").Int(1);
    w.EndList().EndList();

    // Closes the form's child list, and with it the stream.
    w.EndList();
}

// A 24-bit bitmap file of width x height pixels, each the colour 0xRRGGBB that pixel gives it
// (x from the left, y from the top).
template <class Pixel> std::vector<std::uint8_t> Bitmap24(int width, int height, Pixel pixel) {
    // Bitmap rows take a multiple of 4 bytes. A width of 5 needs 15 bytes and gets (15 + 3) / 4 *
    // 4 = 16; widths of 16 and 48 need 48 and 144 and get no padding.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // The pixels follow a file header of 14 bytes and an info header of 40. A 16 x 16 bitmap comes
    // to 54 + 48 * 16 = 822 bytes.
    const std::size_t size = 54 + stride * static_cast<std::size_t>(height);
    FormStreamWriter w;
    // The file header: the whole size, four reserved bytes, and the offset at which the pixels
    // start.
    w.Raw("BM").Le(size, 4).Le(0, 4).Le(54, 4);
    // The info header starts with its own size. A positive height means that rows are stored from
    // the bottom up, which the loop below has to match.
    w.Le(40, 4).Le(static_cast<std::uint32_t>(width), 4).Le(static_cast<std::uint32_t>(height), 4);
    // One plane, 24 bits a pixel, no compression, then the size of the pixel data with its
    // padding.
    w.Le(1, 2).Le(24, 2).Le(0, 4).Le(stride * static_cast<std::size_t>(height), 4);
    // The resolution is in pixels per metre, about 72 to the inch. The two zeros are the palette
    // counts, as 24-bit pixels use no palette.
    w.Le(2835, 4).Le(2835, 4).Le(0, 4).Le(0, 4);
    // The callback still gets y counted from the top, so the callers can draw without knowing the
    // storage order.
    for (int y = height - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = pixel(x, y);
            // A pixel is stored as blue, green, red, so 0xFFD800 becomes the bytes 00 D8 FF.
            w.Byte(static_cast<std::uint8_t>(rgb)).Byte(static_cast<std::uint8_t>(rgb >> 8));
            w.Byte(static_cast<std::uint8_t>(rgb >> 16));
        }
        // Fills the row up to the stride; without this, each later row of an unaligned width would
        // be read out of place.
        for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad)
            w.Byte(0);
    }
    return w.Bytes();
}

// A glyph's value: a 4-byte size, then the bitmap file.
inline std::vector<std::uint8_t> GlyphData(const std::vector<std::uint8_t>& bitmap) {
    FormStreamWriter w;
    // The size is little-endian, so 822 is written as 36 03 00 00. The data goes in as pointer and
    // length because a bitmap contains zero bytes, at which a plain C string would end.
    w.Le(bitmap.size(), 4).Raw({reinterpret_cast<const char*>(bitmap.data()), bitmap.size()});
    return w.Bytes();
}

// A picture's value: the graphic's class name, then its bytes (a bitmap's as a glyph's).
inline std::vector<std::uint8_t> PictureData(const std::vector<std::uint8_t>& bitmap) {
    FormStreamWriter w;
    w.ShortString("TBitmap");
    // The value is nested: the size and the bitmap file are built first and placed whole behind
    // the class name.
    const std::vector<std::uint8_t> glyph = GlyphData(bitmap);
    w.Raw({reinterpret_cast<const char*>(glyph.data()), glyph.size()});
    return w.Bytes();
}

// A settings window that uses every kind of component that the preview draws, with pictures.
// It stays one long function on purpose: it writes the form's objects in the order of its form
// text, each as its text reads, so that the two are read side by side.
inline void WriteKinds(FormStreamWriter& w) {
    // A green tick on olive, the glyph's transparent colour (its bottom left pixel).
    const auto tick = Bitmap24(16, 16, [](int x, int y) -> std::uint32_t {
        // The short arm runs from (3, 8) to (6, 11) and the long one from there up to (12, 5). The
        // last two conditions repeat both arms one pixel lower, which makes the stroke two pixels
        // thick.
        const bool stroke = (x >= 3 && x <= 6 && y == x + 5) ||
                            (x >= 6 && x <= 12 && y == 17 - x) ||
                            (x >= 3 && x <= 6 && y == x + 6) || (x >= 6 && x <= 12 && y == 18 - x);
        // The pixel at (0, 15) lies outside the stroke, so the bottom left corner has the
        // background colour, as a transparent colour taken from there needs.
        return stroke ? 0x008000 : 0x808000;
    });
    // A landscape: sky, sun, hills.
    const auto landscape = Bitmap24(48, 48, [](int x, int y) -> std::uint32_t {
        const int sx = x - 34, sy = y - 12;
        // The sun is centred at (34, 12) with a radius just under 7, as 49 is 7 squared; comparing
        // squares avoids a root.
        if (sx * sx + sy * sy < 49)
            return 0xFFD800;
        // The edge of the hill is a parabola with its top in the middle: at x = 24 green starts
        // below row 30, at x = 0 below row 30 + 576 / 60 = 39.
        if (y > 30 + (x - 24) * (x - 24) / 60)
            return 0x2E8B2E;
        // Each row down takes 1 from red and 1 from green and leaves blue alone. The lowest sky
        // row is 39, giving 0x60A7EB, so neither part runs below zero and borrows from its
        // neighbour.
        return 0x87CEEB - static_cast<std::uint32_t>(y) * 0x010100;
    });
    // Call it only while an object's property list is open, since it writes four properties to the
    // shared writer and opens or closes nothing.
    const auto place = [&](int left, int top, int width, int height) {
        w.Property("Left").Int(left).Property("Top").Int(top);
        w.Property("Width").Int(width).Property("Height").Int(height);
    };
    // Its EndList closes the list of strings only, so further properties of the same object can
    // follow.
    const auto strings = [&](const char* name, std::initializer_list<const char*> items) {
        w.Property(name).BeginList();
        for (const char* item : items)
            w.Str(item);
        w.EndList();
    };
    // Writes an object without children. The callback runs while the property list is open and
    // must leave it open, since both EndLists are written here; an object with children has to
    // call w.Object itself.
    const auto leaf = [&](const char* className, const char* name, auto properties) {
        w.Object(className, name);
        properties();
        w.EndList().EndList();
    };

    w.Signature().Object("TSettingsForm", "SettingsForm");
    w.Property("Left").Int(200).Property("Top").Int(120);
    w.Property("BorderStyle").Identifier("bsDialog");
    w.Property("BorderIcons").SetValue({"biSystemMenu", "biHelp"});
    w.Property("Caption").Str("Sample settings");
    w.Property("ClientHeight").Int(440).Property("ClientWidth").Int(760);
    w.Property("Color").Identifier("clBtnFace");
    w.Property("Font.Charset").Identifier("DEFAULT_CHARSET");
    w.Property("Font.Color").Identifier("clWindowText");
    w.Property("Font.Height").Int(-11).Property("Font.Name").Str("MS Sans Serif");
    w.Property("Font.Style").SetValue({});
    // A reference to another component is stored as its name. The menu itself is written near the
    // end of the form, so a reader has to accept names that come before their objects.
    w.Property("Menu").Identifier("MainMenu1");
    w.Property("OnCreate").Identifier("FormCreate");
    w.Property("PixelsPerInch").Int(96).Property("TextHeight").Int(13);
    w.EndList();

    w.Object("TToolBar", "ToolBar1");
    w.Property("Left").Int(0).Property("Top").Int(0).Property("Width").Int(760);
    w.Property("Height").Int(29).Property("Caption").Str("ToolBar1");
    w.Property("ShowCaptions").Bool(true).Property("ButtonWidth").Int(48);
    w.Property("Flat").Bool(true).Property("TabOrder").Int(0);
    // Ends the toolbar's properties; the buttons are its children, up to the EndList after the
    // last one.
    w.EndList();
    leaf("TToolButton", "NewButton",
         [&] { w.Property("Left").Int(0).Property("Top").Int(2).Property("Caption").Str("New"); });
    leaf("TToolButton", "OpenButton", [&] {
        w.Property("Left").Int(48).Property("Top").Int(2).Property("Caption").Str("Open");
    });
    // The separator covers 96 to 104, just where the next button starts.
    leaf("TToolButton", "ToolSep", [&] {
        w.Property("Left").Int(96).Property("Top").Int(2).Property("Width").Int(8);
        w.Property("Style").Identifier("tbsSeparator");
    });
    leaf("TToolButton", "SaveButton", [&] {
        w.Property("Left").Int(104).Property("Top").Int(2).Property("Caption").Str("Save");
        w.Property("Enabled").Bool(false);
    });
    w.EndList();

    w.Object("TStatusBar", "StatusBar1");
    // The top of 421 plus the height of 19 gives 440, the form's client height. The areas above
    // fill the rest, 29 for the toolbar and 392 for the panels.
    w.Property("Left").Int(0).Property("Top").Int(421).Property("Width").Int(760);
    w.Property("Height").Int(19).Property("Panels").BeginCollection();
    w.Item().Property("Text").Str("Ready").Property("Width").Int(160).EndList();
    w.Item().Property("Text").Str("Line 1, column 1").Property("Width").Int(200).EndList();
    // The last panel stores no width, so a reader has to cope with an item that lacks the
    // property.
    w.Item().Property("Text").Str("Windows-1252").EndList();
    // This closes the collection, and the two on the next line close the status bar's properties
    // and its empty child list.
    w.EndList();
    w.EndList().EndList();

    w.Object("TPanel", "SidePanel");
    w.Property("Left").Int(0).Property("Top").Int(29).Property("Width").Int(160);
    w.Property("Height").Int(392).Property("Align").Identifier("alLeft");
    w.Property("BevelOuter").Identifier("bvNone").Property("TabOrder").Int(1);
    w.EndList();
    // The list's 120 and the tree's 272 add up to the panel's height of 392. Change them together,
    // or the stored sizes no longer fit the alignment.
    leaf("TListBox", "RecentList", [&] {
        w.Property("Left").Int(0).Property("Top").Int(0).Property("Width").Int(160);
        w.Property("Height").Int(120).Property("Align").Identifier("alTop");
        w.Property("ItemHeight").Int(13);
        strings("Items.Strings", {"report.exe", "setup.dll", "viewer.exe", "tools.bpl"});
        w.Property("TabOrder").Int(0).Property("OnDblClick").Identifier("RecentListDblClick");
    });
    leaf("TTreeView", "FormsTree", [&] {
        w.Property("Left").Int(0).Property("Top").Int(120).Property("Width").Int(160);
        w.Property("Height").Int(272).Property("Align").Identifier("alClient");
        w.Property("Indent").Int(19).Property("TabOrder").Int(1);
    });
    w.EndList();

    // The splitter takes up 160 to 163, between the side panel's right edge and the main panel's
    // left, and 163 + 597 gives the form's width of 760.
    leaf("TSplitter", "Splitter1", [&] {
        w.Property("Left").Int(160).Property("Top").Int(29).Property("Width").Int(3);
        w.Property("Height").Int(392).Property("Cursor").Identifier("crHSplit");
    });

    w.Object("TPanel", "MainPanel");
    w.Property("Left").Int(163).Property("Top").Int(29).Property("Width").Int(597);
    w.Property("Height").Int(392).Property("Align").Identifier("alClient");
    w.Property("BevelOuter").Identifier("bvNone").Property("TabOrder").Int(2);
    w.EndList();
    {
        w.Object("TPageControl", "Pages");
        place(8, 8, 300, 200);
        // The active page is given by name, before the sheet itself is written.
        w.Property("ActivePage").Identifier("GeneralSheet").Property("TabOrder").Int(0);
        w.EndList();
        // Only the sheet's properties end here. The controls that follow are its children and are
        // placed from its corner.
        w.Object("TTabSheet", "GeneralSheet").Property("Caption").Str("&General").EndList();
        leaf("TLabel", "NameLabel", [&] {
            w.Property("Left").Int(8).Property("Top").Int(12).Property("Caption").Str("&Name:");
            // Another forward reference: the edit field is the next object.
            w.Property("FocusControl").Identifier("NameEdit");
        });
        leaf("TEdit", "NameEdit", [&] {
            place(60, 8, 150, 21);
            w.Property("Text").Str("Sample");
        });
        leaf("TLabel", "DateLabel", [&] {
            w.Property("Left").Int(8).Property("Top").Int(40).Property("Caption").Str("Date:");
        });
        leaf("TMaskEdit", "DateEdit", [&] {
            place(60, 36, 80, 21);
            w.Property("EditMask").Str("!99/99/0000;1;_").Property("Text").Str("31/12/2026");
        });
        leaf("TUpDown", "DateUpDown", [&] {
            // Its left edge of 140 is the right edge of the date field, 60 + 80, which it names as
            // its associate.
            place(140, 36, 16, 21);
            w.Property("Associate").Identifier("DateEdit");
        });
        leaf("TCheckBox", "ReadOnlyBox", [&] {
            place(8, 66, 130, 17);
            w.Property("Caption").Str("&Read only").Property("Checked").Bool(true);
            w.Property("State").Identifier("cbChecked");
        });
        // The two radio buttons share a parent and so form one group; only this one is stored as
        // checked.
        leaf("TRadioButton", "TextButton", [&] {
            place(8, 88, 120, 17);
            w.Property("Caption").Str("As &text").Property("Checked").Bool(true);
        });
        leaf("TRadioButton", "BinaryButton", [&] {
            place(8, 108, 120, 17);
            w.Property("Caption").Str("As &binary");
        });
        leaf("TComboBox", "CharsetBox", [&] {
            place(150, 66, 130, 21);
            w.Property("Style").Identifier("csDropDownList").Property("ItemHeight").Int(13);
            strings("Items.Strings", {"UTF-8", "Windows-1252", "Latin-1"});
            // The index counts from 0, so 1 selects "Windows-1252".
            w.Property("ItemIndex").Int(1);
        });
        leaf("TStaticText", "Hint", [&] {
            w.Property("Left").Int(150).Property("Top").Int(100);
            w.Property("BorderStyle")
                .Identifier("sbsSunken")
                .Property("Caption")
                .Str("Static text");
        });
        leaf("TBevel", "Rule", [&] {
            place(8, 132, 276, 2);
            w.Property("Shape").Identifier("bsTopLine");
        });
        leaf("TBitBtn", "OKButton", [&] {
            // No caption is stored here, because in the VCL the kind of button supplies it.
            place(118, 142, 80, 25);
            w.Property("Kind")
                .Identifier("bkOK")
                .Property("Glyph.Data")
                .BinaryValue(GlyphData(tick));
        });
        leaf("TButton", "CancelButton", [&] {
            place(206, 142, 75, 25);
            w.Property("Cancel").Bool(true).Property("Caption").Str("Cancel");
            w.Property("ModalResult").Int(2);
        });
        // Closes the first sheet's children, so the next sheet is a sibling and not nested in it.
        w.EndList();
        // This sheet is not the active page, so its label is in the stream but should not be seen
        // when the form opens.
        w.Object("TTabSheet", "ListsSheet").Property("Caption").Str("&Lists").EndList();
        leaf("TLabel", "ListsLabel", [&] {
            w.Property("Left").Int(8).Property("Top").Int(8).Property("Caption").Str(
                "Nothing here yet");
        });
        // Two lists end here: first the second sheet's children, then the page control's.
        w.EndList();
        w.EndList();

        w.Object("TGroupBox", "OptionsBox");
        place(316, 8, 153, 90);
        w.Property("Caption").Str("Options").Property("TabOrder").Int(1);
        w.EndList();
        leaf("TCheckBox", "WrapBox", [&] {
            // Positions count from the group box, so this box stands at 10, 20 within it and not
            // within the panel.
            place(10, 20, 130, 17);
            w.Property("Caption").Str("&Word wrap");
        });
        leaf("TSpeedButton", "ApplyButton", [&] {
            place(10, 50, 23, 22);
            w.Property("Flat").Bool(true).Property("Glyph.Data").BinaryValue(GlyphData(tick));
        });
        leaf("TTrackBar", "ZoomBar", [&] {
            place(40, 45, 105, 30);
            w.Property("Max").Int(10).Property("Position").Int(4);
        });
        w.EndList();

        leaf("TRadioGroup", "SizeGroup", [&] {
            place(316, 104, 153, 104);
            w.Property("Caption").Str("Size");
            // The group's buttons are stored as strings and not as child objects, so whoever draws
            // it has to lay them out. Index 1 selects "Medium".
            strings("Items.Strings", {"Small", "Medium", "Large"});
            w.Property("ItemIndex").Int(1).Property("TabOrder").Int(2);
        });
        leaf("TMemo", "NotesMemo", [&] {
            place(8, 216, 150, 80);
            strings("Lines.Strings",
                    {"A memo holds lines", "of text, as stored.", "", "Its last line"});
            w.Property("ScrollBars").Identifier("ssVertical").Property("TabOrder").Int(3);
        });
        leaf("TCheckListBox", "PartsList", [&] {
            place(166, 216, 142, 80);
            strings("Items.Strings", {"Forms", "Strings", "Pictures"});
            w.Property("TabOrder").Int(4);
        });
        leaf("TImage", "Picture", [&] {
            // The picture is 48 x 48, and with Stretch set it has to be scaled up to this 64 x 64
            // area.
            place(316, 216, 64, 64);
            w.Property("Picture.Data").BinaryValue(PictureData(landscape));
            w.Property("Stretch").Bool(true);
        });
        leaf("TShape", "Circle", [&] {
            place(388, 216, 36, 36);
            w.Property("Brush.Color").Identifier("clRed").Property("Shape").Identifier("stCircle");
        });
        leaf("TShape", "Rounded", [&] {
            place(430, 216, 38, 36);
            w.Property("Brush.Color").Identifier("clYellow");
            w.Property("Pen.Color")
                .Identifier("clNavy")
                .Property("Shape")
                .Identifier("stRoundRect");
        });
        leaf("TPaintBox", "Sketch", [&] {
            place(388, 258, 80, 22);
            // The program draws this box at run time, so the form stores only the name of the
            // handler and no picture.
            w.Property("OnPaint").Identifier("SketchPaint");
        });
        leaf("TProgressBar", "Progress", [&] {
            place(8, 304, 300, 16);
            w.Property("Position").Int(60).Property("TabOrder").Int(5);
        });
        // Unlike the page control, this has no sheets: its tabs are strings, and its children stay
        // the same whichever tab is chosen.
        w.Object("TTabControl", "Views");
        place(8, 326, 300, 60);
        strings("Tabs.Strings", {"One", "Two", "Three"});
        w.Property("TabIndex").Int(0).Property("TabOrder").Int(6);
        w.EndList();
        leaf("TLabel", "ViewLabel", [&] {
            w.Property("Left").Int(8).Property("Top").Int(30).Property("Caption").Str(
                "Tab one's page");
        });
        w.EndList();
        w.Object("TScrollBox", "Scroller");
        place(316, 288, 153, 98);
        w.Property("TabOrder").Int(7);
        w.EndList();
        leaf("TLabel", "FarLabel", [&] {
            w.Property("Left").Int(8).Property("Top").Int(8);
            w.Property("Caption").Str("A scroll box reaches as far as its controls");
        });
        leaf("TButton", "FarButton", [&] {
            // The button ends at 120 + 25 = 145, beyond the scroll box's height of 98, so it can
            // only be reached by scrolling.
            place(8, 120, 75, 25);
            w.Property("Caption").Str("Below");
        });
        w.EndList();
        leaf("TStringGrid", "Grid", [&] {
            place(478, 8, 111, 120);
            w.Property("ColCount").Int(3).Property("RowCount").Int(5);
            w.Property("DefaultColWidth").Int(34).Property("DefaultRowHeight").Int(18);
            w.Property("TabOrder").Int(8);
        });
        leaf("TDrawGrid", "Cells", [&] {
            place(478, 136, 111, 72);
            w.Property("ColCount").Int(4).Property("RowCount").Int(3);
            w.Property("DefaultColWidth").Int(24).Property("DefaultRowHeight").Int(20);
            // No fixed columns are asked for here, whereas the grid before it leaves the property
            // out and gets the default.
            w.Property("FixedCols").Int(0).Property("TabOrder").Int(9);
        });
        leaf("TListView", "Details", [&] {
            place(478, 216, 111, 90);
            // The columns are stored but no rows, so a report view has just its headings to show.
            w.Property("Columns").BeginCollection();
            w.Item().Property("Caption").Str("Name").Property("Width").Int(60).EndList();
            w.Item().Property("Caption").Str("Size").Property("Width").Int(40).EndList();
            w.EndList();
            w.Property("ViewStyle").Identifier("vsReport").Property("TabOrder").Int(10);
        });
        leaf("TRichEdit", "Rich", [&] {
            place(478, 312, 111, 74);
            strings("Lines.Strings", {"Rich text", "is shown plain"});
            w.Property("TabOrder").Int(11);
        });
    }
    // Closes the main panel. The menu and the components after it belong to the form itself.
    w.EndList();

    // The menu's properties end on this line, so the top-level items are its children, and their
    // own items are nested one level deeper.
    w.Object("TMainMenu", "MainMenu1").Property("Left").Int(16).Property("Top").Int(8).EndList();
    w.Object("TMenuItem", "FileMenu").Property("Caption").Str("&File").EndList();
    leaf("TMenuItem", "NewItem",
         [&] { w.Property("Caption").Str("&New").Property("ShortCut").Int(16462); });
    leaf("TMenuItem", "OpenItem", [&] {
        w.Property("Caption").Str("&Open...").Property("ShortCut").Int(16463);
        w.Property("OnClick").Identifier("OpenItemClick");
    });
    // A caption of a single dash makes the item a separator line.
    leaf("TMenuItem", "N1", [&] { w.Property("Caption").Str("-"); });
    leaf("TMenuItem", "ExitItem", [&] { w.Property("Caption").Str("E&xit"); });
    w.EndList();
    w.Object("TMenuItem", "EditMenu").Property("Caption").Str("&Edit").EndList();
    leaf("TMenuItem", "CopyItem", [&] {
        w.Property("Caption").Str("&Copy").Property("ShortCut").Int(16451);
        w.Property("Enabled").Bool(false);
    });
    leaf("TMenuItem", "WrapItem",
         [&] { w.Property("Caption").Str("&Word wrap").Property("Checked").Bool(true); });
    w.EndList();
    w.Object("TMenuItem", "HelpMenu").Property("Caption").Str("&Help").EndList();
    leaf("TMenuItem", "AboutItem", [&] { w.Property("Caption").Str("&About..."); });
    w.EndList();
    // The EndList before this one closes the Help menu's items; this one closes the main menu's.
    w.EndList();

    // This component is not visible at run time; its position is only where the designer shows its
    // icon.
    leaf("TOpenDialog", "OpenDialog1", [&] { w.Property("Left").Int(48).Property("Top").Int(8); });
    leaf("TTimer", "ClockTimer", [&] {
        w.Property("Interval").Int(500).Property("OnTimer").Identifier("ClockTimerTimer");
        w.Property("Left").Int(80).Property("Top").Int(8);
    });
    w.EndList();
}

// Writes a form with a single huge property, either binary or text. The value is built whole in
// memory before the writer gets it, so a run needs room for more than one copy of it.
inline void WriteLarge(FormStreamWriter& w, bool binary, std::size_t megabytes) {
    const std::size_t size = megabytes * 1024 * 1024;
    w.Signature().Object("TForm", "Large");
    if (binary) {
        std::vector<std::uint8_t> data(size);
        // Multiplying by a large odd number and keeping bits 13 to 20 scatters the bytes but gives
        // the same ones each time: i = 0 gives 0 and i = 1 gives 187. Those bits are the same
        // whether size_t has 32 or 64 bits.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        w.Property("Picture.Data").BinaryValue(data);
    } else {
        std::string text(size, ' ');
        // Each line holds 60 characters and a newline. Every 97th position, from 0 on, is a quote
        // unless a newline falls there, and the rest run through the alphabet. Quotes and newlines
        // are what a form's text has to write specially, so they are spread over the whole value.
        for (std::size_t i = 0; i < size; ++i)
            text[i] = i % 61 == 60 ? '\n' : i % 97 == 0 ? '\'' : static_cast<char>('a' + i % 26);
        w.Property("Memo.Text").LongStr(text);
    }
    // The first ends the properties, the second the form's empty child list.
    w.EndList().EndList();
}

} // namespace vorlith::sample
