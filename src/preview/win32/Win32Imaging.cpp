#include "preview/win32/Win32Imaging.h"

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
    TWin32Picture picture(bitmap, nullptr, static_cast<int>(width), static_cast<int>(height));
    if (FAILED(
            pixels->CopyPixels(nullptr, width * 4, width * 4 * height, static_cast<BYTE*>(bits))))
        return {};
    return picture;
}

std::vector<std::uint8_t> EncodeWithImaging(HBITMAP bitmap, const char* format) {
    const GUID* container = ContainerOf(format);
    const TComScope com;
    TCom<IWICImagingFactory> factory;
    TCom<IWICBitmap> source;
    TCom<IStream> stream;
    TCom<IWICBitmapEncoder> encoder;
    TCom<IWICBitmapFrameEncode> frame;
    TCom<IPropertyBag2> options;
    if (!container || !MakeFactory(factory) ||
        FAILED(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha,
                                                source.Out())) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) ||
        FAILED(factory->CreateEncoder(*container, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), options.Out())) ||
        FAILED(frame->Initialize(options.Get())) ||
        FAILED(frame->WriteSource(source.Get(), nullptr)) || FAILED(frame->Commit()) ||
        FAILED(encoder->Commit()))
        return {};
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (!bytes)
        return {};
    std::vector<std::uint8_t> file(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return file;
}

} // namespace vorlith
