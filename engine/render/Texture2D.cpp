#include "engine/render/Texture2D.h"

#include <new>

namespace vexa {

Texture2D* Texture2D::createWithImage(Image image, const std::string& key) {
    if (image.isEmpty()) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->_image = std::move(image);
    t->_path = key;
    t->autorelease();
    return t;
}

bool Texture2D::updateImage(Image image) {
    if (image.isEmpty()) return false;
    _image = std::move(image);
    ++_revision;
    return true;
}

Texture2D::~Texture2D() {
    if (_backendHandle && _backendDeleter) _backendDeleter(_backendHandle);
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) {
    if (_backendHandle && _backendDeleter && _backendHandle != handle) _backendDeleter(_backendHandle);
    _backendHandle = handle;
    _backendDeleter = std::move(deleter);
}

} // namespace vexa
