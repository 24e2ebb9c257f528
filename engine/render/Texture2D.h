#pragma once
// Texture2D: a decoded image shared by sprites, cached by full path in the TextureCache.
// The renderer uploads it to its backend on first use and keeps its handle here. A texture
// whose pixels change (a video frame) is given a new image; the renderer uploads it again
// before it next draws with it.

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/Image.h"

#include <functional>
#include <string>

namespace vexa {

class Texture2D : public Ref {
public:
    enum class Filter { LINEAR, NEAREST };
    enum class Wrap { CLAMP, REPEAT };

    static Texture2D* createWithImage(Image image, const std::string& key);
    ~Texture2D() override;

    int getPixelsWide() const { return _image.getWidth(); }
    int getPixelsHigh() const { return _image.getHeight(); }
    Size getContentSize() const {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
    }
    const Image& getImage() const { return _image; }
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

private:
    Texture2D() = default;
    Image _image;
    std::string _path;
    unsigned _revision = 0;
    Filter _filter = Filter::LINEAR;
    Wrap _wrapS = Wrap::CLAMP, _wrapT = Wrap::CLAMP;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;
};

} // namespace vexa
