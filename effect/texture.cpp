#include "effect/texture.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/bitmap.h"
#include "common/file_pieces.h"
#include "common/handles.h"
#include "common/trace.h"

namespace effect {

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

namespace {

class FileSource final : public bmp::ByteSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {
        LARGE_INTEGER size;
        size_ = GetFileSizeEx(file_, &size) ? std::uint64_t(size.QuadPart) : 0;
    }
    std::uint64_t Size() const override { return size_; }
    std::size_t Read(void* into, std::size_t n) override { return win::ReadWhole(file_, into, n); }

private:
    HANDLE file_;
    std::uint64_t size_;
};

}  // namespace

void Texture::Create() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    name_.Reset(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLfloat(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLfloat(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLfloat(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLfloat(GL_LINEAR_MIPMAP_NEAREST));
}

void Texture::Bind() const { glBindTexture(GL_TEXTURE_2D, name_.Get()); }

bool ReadSnapshot(const wchar_t* path, bmp::Image& image) {
    // Shared for deleting too: the host removes the snapshot when its run ends,
    // even while this program still reads it.
    const win::FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        trace::Win32Failure(L"open the snapshot " + std::wstring(path), error);
        return false;
    }
    FileSource source(file.Get());
    const bmp::ReadResult result = bmp::Read(source, image);
    if (result != bmp::ReadResult::Ok) {
        const char* said = bmp::Describe(result);
        trace::Failure(L"read the snapshot " + std::wstring(path), std::uint32_t(result),
                       std::wstring(said, said + std::strlen(said)));
        return false;
    }
    return true;
}

void Texture::Upload(const std::vector<effect::MipLevel>& levels) {
    Create();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, GLint(i), 3, levels[i].size.width, levels[i].size.height, 0, GL_BGR_EXT,
                     GL_UNSIGNED_BYTE, levels[i].bgr.data());
}

}  // namespace effect
