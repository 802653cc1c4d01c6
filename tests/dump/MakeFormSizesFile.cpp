// Writes the inputs of vorlith-dump's test of forms at the edges of their sizes: a DLL whose
// forms are a form stream over 1 MiB, a resource as large that is none, the signature "TPF0"
// alone and a small form, and the large form stream on its own.
//   make-form-sizes-file OUTDIR  ->  OUTDIR/sizes.dll, OUTDIR/big.form
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <string>

using namespace vorlith::test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-form-sizes-file OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    constexpr std::size_t OneMiB = std::size_t{1} << 20;
    FormStreamWriter big;
    big.Signature().Object("TBigForm", "BigForm").Property("Caption").Str("Big");
    big.Property("Picture.Data").BinaryValue(std::vector<std::uint8_t>(OneMiB + 1000, 0xA5));
    big.EndList().EndList();
    FormStreamWriter small;
    small.Signature().Object("TSmallForm", "SmallForm").Property("Left").Int(16).EndList();
    small.EndList();
    std::vector<std::uint8_t> notAForm(OneMiB + 1000, 'x');
    PeWriter dll;
    dll.Add(10, "TBIG", 0, big.Bytes()).Add(10, "TBIGDATA", 0, notAForm);
    dll.Add(10, "TFOUR", 0, {'T', 'P', 'F', '0'}).Add(10, "TSMALL", 0, small.Bytes());
    if (!SaveBytes(dir + "/sizes.dll", dll.Bytes()) || !SaveBytes(dir + "/big.form", big.Bytes())) {
        std::fprintf(stderr, "make-form-sizes-file: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
