// A file of the map's tile cache and the cache headers of a tile answer: whatever the file holds,
// reading it gives a kept tile within the tile limit, whose picture decodes to a tile or to
// nothing, or none (and a damaged file goes, with its reason); whatever the headers say, the
// policy keeps a tile only when it is fresh or has a tag to be asked for again by, and gives a
// lifetime only to a tile it keeps.

#include "CachePolicy.h"
#include "FuzzInput.h"
#include "TileDecoder.h"
#include "TileDiskCache.h"
#include "TileMath.h"

#include <QFile>

namespace {

constexpr qint64 kNow = 1798113600000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QUrl url(QStringLiteral("http://127.0.0.1:1/tiles/14/8646/5297.png?key=k"));
    const mapview::TileDiskCache cache(fuzz::scratchFolder());
    const QString path = fuzz::scratchFile(mapview::TileDiskCache::nameOf(url), bytes);
    if (const auto found = cache.read(url, kNow); found.entry) {
        if (found.entry->bytes.isEmpty() || found.entry->etag.size() > 1024 ||
            found.entry->bytes.size() > mapview::kMaxTileBytes)
            qFatal("a kept tile without bytes, beyond the tile limit, or with a tag no server sends");
        // Whatever a kept tile holds decodes to a tile-sized picture or to none.
        const mapview::DecodedTile decoded = mapview::decodeTile(found.entry->bytes);
        if (decoded.problem == mapview::DecodeProblem::None
                ? decoded.image.size() != QSize(mapview::kTileSize, mapview::kTileSize)
                : !decoded.image.isNull())
            qFatal("a tile decoded to a picture that is not tile-sized");
    } else if (QFile::exists(path) || found.removed.isEmpty()) {
        qFatal("a cache file that is no tile was left in the folder, or removed without a reason");
    }

    const QList<QByteArray> headers = bytes.split('\n');
    const mapview::CachePolicy policy =
        mapview::cachePolicyOf(headers.value(0), headers.value(1), headers.value(2), kNow);
    if (policy.freshUntilMs != 0 && policy.freshUntilMs <= kNow)
        qFatal("a lifetime that has already ended");
    if (policy.store && policy.freshUntilMs == 0 && policy.etag.isEmpty())
        qFatal("a tile kept that is of no use later");
    if (!policy.store && policy.freshUntilMs != 0)
        qFatal("a lifetime for a tile that is not kept");
    return 0;
}
