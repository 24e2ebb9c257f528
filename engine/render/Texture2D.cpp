/*
 * Makes textures from decoded pixels or from a bare size and keeps a process-wide tally of their
 * bytes. Creation and updateImage add width x height x 4 to the tally, and the destructor takes
 * off the product of the current sides, so a size change that skips the tally would unbalance it.
 * releaseImage and restoreImage move only the pixels, so the tally stays put.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <new>

namespace vexa {

std::size_t Texture2D::s_liveBytes = 0;
std::size_t Texture2D::s_peakBytes = 0;

Texture2D* Texture2D::createWithImage(Image image, const std::string& key) {
    if (image.isEmpty()) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    // Alpha and sides are read before the move below, which gives the pixels away.
    t->_opaque = image.isOpaque();
    t->_width = image.getWidth();
    t->_height = image.getHeight();
    t->_image = std::move(image);
    t->_path = key;
    s_liveBytes += static_cast<std::size_t>(t->_width) * static_cast<std::size_t>(t->_height) * 4;
    s_peakBytes = std::max(s_peakBytes, s_liveBytes);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createForUpload(int width, int height, const std::string& key) {
    if (!Image::sidesAllowed(width, height)) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->_width = width;
    t->_height = height;
    t->_path = key;
    s_liveBytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    s_peakBytes = std::max(s_peakBytes, s_liveBytes);
    t->autorelease();
    return t;
}

bool Texture2D::updateImage(Image image) {
    if (image.isEmpty()) return false;
    // The old size comes off before the sides are overwritten: going from 100x100 to 200x100
    // subtracts 40000 bytes, then adds 80000.
    s_liveBytes -= static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
    _opaque = image.isOpaque();
    _width = image.getWidth();
    _height = image.getHeight();
    s_liveBytes += static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
    s_peakBytes = std::max(s_peakBytes, s_liveBytes);
    _image = std::move(image);
    ++_revision;
    return true;
}

Texture2D::~Texture2D() {
    if (_backendHandle && _backendDeleter) _backendDeleter(_backendHandle);
    s_liveBytes -= static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) {
    // The old handle goes to the old deleter, so this must run before both are replaced. Setting
    // the same handle again frees nothing and only swaps the deleter.
    if (_backendHandle && _backendDeleter && _backendHandle != handle) _backendDeleter(_backendHandle);
    _backendHandle = handle;
    _backendDeleter = std::move(deleter);
}

void Texture2D::releaseImage() {
    _image = Image();
}

void Texture2D::restoreImage(Image image) {
    if (image.getWidth() != _width || image.getHeight() != _height) return;
    _image = std::move(image);
}

} // namespace vexa
