// Writes the inputs of vorlith-dump's test of the later value kinds: a standalone form stream
// that uses them and a DLL with four forms: one that uses them, one that does not, one that
// uses them and is cut short, and one that uses them inside an indexed collection item; and two
// forms larger than what a listing reads at once, one with a later kind only after its picture.
//   make-later-kinds-files OUTDIR  ->  OUTDIR/later.form, OUTDIR/later.dll
#include "writers/FormStreamWriter.h"
#include "writers/LaterKindsForms.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>

using namespace vorlith::test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-later-kinds-files OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<std::uint8_t> later = LaterKindsForm();
    FormStreamWriter old;
    old.Signature().Object("TOldForm", "OldForm").Property("Caption").Str("Old").EndList();
    old.EndList();
    std::vector<std::uint8_t> cut = later;
    cut.resize(cut.size() - 3);
    // A later kind inside a collection item that a 32-bit index stands before.
    FormStreamWriter indexed;
    indexed.Signature().Object("TIndexedForm", "IndexedForm").Property("Columns");
    indexed.BeginCollection().IndexedItem(100000).Property("Size").Int64Value(5).EndList();
    indexed.EndList().EndList().EndList();
    // A picture larger than a listing reads of a form at once, with a later kind after it or not.
    const std::vector<std::uint8_t> picture(200000, 0x5A);
    const auto large = [&picture](bool laterKind) {
        FormStreamWriter w;
        w.Signature().Object("TLargeForm", "LargeForm").Property("Picture.Data");
        w.BinaryValue(picture);
        if (laterKind)
            w.Property("Caption").WideStr(u"\u00E9t\u00E9");
        return w.EndList().EndList().Bytes();
    };
    PeWriter dll;
    dll.Add(10, "TLARGELATER", 0, large(true)).Add(10, "TLARGEOLD", 0, large(false));
    dll.Add(10, "TLATER", 0, later).Add(10, "TOLD", 0, old.Bytes()).Add(10, "TCUT", 0, cut);
    dll.Add(10, "TINDEXED", 0, indexed.Bytes());
    if (!SaveBytes(dir + "/later.form", later) || !SaveBytes(dir + "/later.dll", dll.Bytes())) {
        std::fprintf(stderr, "make-later-kinds-files: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
