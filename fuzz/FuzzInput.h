#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target defines: the set-up once per process, and one run on one input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// A folder of this process's own for the files a reader takes by name, removed at exit.
QString scratchFolder();
// Writes the bytes to a file of that name in the scratch folder and returns its path.
QString scratchFile(const QString& name, const QByteArray& bytes);

} // namespace fuzz
