#pragma once
// Texture2D: a picture shared by sprites, cached by full path in the TextureCache. It is made
// from decoded pixels; the renderer that uploads it (at once when the cache has one, else on
// first use) keeps its handle here and takes the pixels over: the texture drops its own copy,
// so each picture is held once. A renderer that goes away first hands the pixels back, so the
// next one can upload them again. A texture whose pixels change (a video frame) is given a new
// image; the renderer uploads it again before it next draws with it (and takes it over too).
// Main thread only.

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vexa {

class Texture2D : public Ref {
public:
    enum class Filter { LINEAR, NEAREST };
    enum class Wrap { CLAMP, REPEAT };

    static Texture2D* createWithImage(Image image, const std::string& key);
    /** A texture of width x height texels whose pixels a backend decodes straight into its own
     *  memory (Renderer::uploadTextureFrom); it holds no image of its own. Null for bad sides. */
    static Texture2D* createForUpload(int width, int height, const std::string& key);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
    }
    /** The decoded pixels while no renderer holds them (empty once one took them over). */
    const Image& getImage() const { return _image; }
    /** Every texel is opaque (alpha 255), known when the texture was made (or given an image). */
    bool isOpaque() const { return _opaque; }
    /** Replaces the pixels (also with another size); false, and nothing changed, for an empty
     *  image. Main thread only. */
    bool updateImage(Image image);
    /** Counts the images given since creation; a renderer compares it with the one it uploaded. */
    unsigned getRevision() const { return _revision; }
    /** The cache key (the full path for files). */
    const std::string& getPath() const { return _path; }

    void setFilter(Filter f) { _filter = f; }
    Filter getFilter() const { return _filter; }
    void setWrap(Wrap s, Wrap t) {
        _wrapS = s;
        _wrapT = t;
    }
    Wrap getWrapS() const { return _wrapS; }
    Wrap getWrapT() const { return _wrapT; }

    /** The backend's handle (owned by the backend); its deleter runs when the texture dies. */
    void* getBackendHandle() const { return _backendHandle; }
    void setBackendHandle(void* handle, std::function<void(void*)> deleter);
    /** Backend: it holds the pixels now; the texture lets its own copy go. */
    void releaseImage();
    /** Backend: the pixels come back (of the texture's size; anything else is refused). */
    void restoreImage(Image image);
    /** Backend: whether the pixels it decoded are all opaque. */
    void setOpaque(bool opaque) { _opaque = opaque; }

    /** Bytes of the pictures of every texture alive (width x height x 4), and the most there
     *  ever were in this process. */
    static std::size_t getLiveBytes() { return s_liveBytes; }
    static std::size_t getPeakBytes() { return s_peakBytes; }

private:
    Texture2D() = default;
    Image _image;
    int _width = 0, _height = 0;
    std::string _path;
    unsigned _revision = 0;
    Filter _filter = Filter::LINEAR;
    Wrap _wrapS = Wrap::CLAMP, _wrapT = Wrap::CLAMP;
    bool _opaque = false;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;

    static std::size_t s_liveBytes;
    static std::size_t s_peakBytes;
};

} // namespace vexa
