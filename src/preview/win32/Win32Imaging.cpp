/*
 * Turns the bytes of a picture file into a 32-bit bitmap, and a bitmap into the bytes of a picture
 * file, both through the Windows Imaging Component. Each direction opens its own COM scope, builds
 * a chain of interfaces step by step and gives an empty result at the first failure. The holders
 * release what was made so far, and because the scope is declared before them it is closed after
 * them. Encoding first tries to feed the rows in small batches and otherwise lets the component
 * convert the bitmap.
 */
#include "preview/win32/Win32Imaging.h"

#include <algorithm>
#include <cstring>

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
// clang-format on

namespace vorlith {

namespace {

// The component's objects are used on the thread that asks for them, in a scope of their own.
class TComScope {
public:
    // A thread that already has COM in this mode still gives a success, which needs its own
    // CoUninitialize. In a thread of another mode the call fails, and undoing it would end a start
    // made elsewhere.
    TComScope() : FStarted(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComScope() {
        if (FStarted)
            CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    bool FStarted;
};

// An interface pointer, released with it.
template <class T> class TCom {
public:
    TCom() = default;
    ~TCom() {
        if (FPointer)
            FPointer->Release();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    T* operator->() const noexcept { return FPointer; }
    T* Get() const noexcept { return FPointer; }
    // For an empty holder only: a pointer already held would be overwritten without its release.
    T** Out() noexcept { return &FPointer; }
    explicit operator bool() const noexcept { return FPointer != nullptr; }

private:
    T* FPointer = nullptr;
};

bool MakeFactory(TCom<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.Out())));
}

// The match is exact: "jpg" or "PNG" finds nothing, and EncodeWithImaging then returns empty.
const GUID* ContainerOf(const char* format) {
    static constexpr struct {
        const char* Name;
        const GUID* Container;
    } Containers[] = {{"png", &GUID_ContainerFormatPng},
                      {"bmp", &GUID_ContainerFormatBmp},
                      {"jpeg", &GUID_ContainerFormatJpeg},
                      {"gif", &GUID_ContainerFormatGif},
                      {"tiff", &GUID_ContainerFormatTiff}};
    for (const auto& container : Containers)
        if (std::strcmp(container.Name, format) == 0)
            return container.Container;
    return nullptr;
}

} // namespace

TWin32Picture DecodeWithImaging(std::span<const std::uint8_t> bytes, std::int64_t maxSide,
                                TPreviewBudget& budget) {
    const TComScope com;
    TCom<IWICImagingFactory> factory;
    TCom<IWICStream> stream;
    TCom<IWICBitmapDecoder> decoder;
    TCom<IWICBitmapFrameDecode> frame;
    TCom<IWICBitmapSource> pixels;
    UINT width = 0;
    UINT height = 0;
    // The sides are checked before budget is asked, so a picture refused for its size takes
    // nothing from it. The stream reads bytes in place rather than copying them, so they must stay
    // valid until CopyPixels is done.
    if (!MakeFactory(factory) || FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(&width, &height)) ||
        width == 0 || height == 0 || width > maxSide || height > maxSide ||
        !budget.TakePicture(std::int64_t{width} * height) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), pixels.Out())))
        return {};
    void* bits = nullptr;
    const HBITMAP bitmap = MakeDibSection(static_cast<int>(width), static_cast<int>(height), bits);
    if (!bitmap)
        return {};
    // picture owns the bitmap from here, so a failed copy below frees it. The pixels come
    // premultiplied by their alpha, the form in which ShowThroughAlpha adds them to a background.
    TWin32Picture picture(bitmap, nullptr, static_cast<int>(width), static_cast<int>(height), true);
    if (FAILED(
            pixels->CopyPixels(nullptr, width * 4, width * 4 * height, static_cast<BYTE*>(bits))))
        return {};
    return picture;
}

namespace {

// The 32-bit pixels of a bitmap that MakeDibSection made written into the frame as rows of
// 24-bit pixels, a few rows at a time, where the frame takes that format: no copy of the whole
// bitmap is made. False where the bitmap is of another kind or the frame wants another format.
bool WriteRows(IWICBitmapFrameEncode& frame, HBITMAP bitmap) {
    DIBSECTION section = {};
    // GetObjectW returns the size of a whole DIBSECTION only for a DIB section, so another bitmap
    // is turned away before the frame is touched.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32 || section.dsBmih.biHeight >= 0)
        return false;
    const UINT width = static_cast<UINT>(section.dsBm.bmWidth);
    const UINT height = static_cast<UINT>(section.dsBm.bmHeight);
    WICPixelFormatGUID pixels = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may write back another format that the encoder takes instead, hence the
    // comparison after it.
    if (FAILED(frame.SetSize(width, height)) || FAILED(frame.SetPixelFormat(&pixels)) ||
        !IsEqualGUID(pixels, GUID_WICPixelFormat24bppBGR))
        return false;
    // GDI may still hold drawing calls in its batch; they must reach the bits before these are
    // read directly.
    GdiFlush();
    constexpr UINT Rows = 64;
    // Rows are padded to 4 bytes: a width of 5 needs 15 and gets 16.
    const UINT stride = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> rows(static_cast<std::size_t>(stride) * Rows);
    const auto* from = static_cast<const BYTE*>(section.dsBm.bmBits);
    for (UINT top = 0; top < height; top += Rows) {
        const UINT count = std::min(Rows, height - top);
        for (UINT y = 0; y < count; ++y) {
            BYTE* to = rows.data() + static_cast<std::size_t>(stride) * y;
            // from runs on across rows because 32-bit rows have no padding, while to restarts at
            // each stride.
            for (UINT x = 0; x < width; ++x, from += 4, to += 3) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
        if (FAILED(frame.WritePixels(count, stride, stride * count, rows.data())))
            return false;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> EncodeWithImaging(HBITMAP bitmap, const char* format) {
    const GUID* container = ContainerOf(format);
    const TComScope com;
    TCom<IWICImagingFactory> factory;
    TCom<IWICBitmap> source;
    TCom<IStream> stream;
    TCom<IWICBitmapEncoder> encoder;
    TCom<IWICBitmapFrameEncode> frame;
    TCom<IPropertyBag2> options;
    // A bitmap of another kind, or a format of other pixels, goes through the component's own
    // copy of the bitmap and its conversion.
    const auto writeSource = [&] {
        return SUCCEEDED(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha,
                                                          source.Out())) &&
               SUCCEEDED(frame->WriteSource(source.Get(), nullptr));
    };
    // The encoder must be initialised before it gives a frame, and the frame committed before the
    // encoder; the stream holds a complete file only after both.
    if (!container || !MakeFactory(factory) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) ||
        FAILED(factory->CreateEncoder(*container, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), options.Out())) ||
        FAILED(frame->Initialize(options.Get())) ||
        !(WriteRows(*frame.Get(), bitmap) || writeSource()) || FAILED(frame->Commit()) ||
        FAILED(encoder->Commit()))
        return {};
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    // The memory block can be larger than the file, so the length comes from Stat.
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (!bytes)
        return {};
    // The stream frees the memory on its own release, so the bytes are copied out while it is
    // alive.
    std::vector<std::uint8_t> file(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return file;
}

} // namespace vorlith
