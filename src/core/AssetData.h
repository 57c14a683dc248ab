#pragma once
#include <cstddef>

// One entry of the embedded asset table, written by tools/asset_packer.
struct AssetData {
    const char* path;            // absolute, "/index.html"
    const unsigned char* packed; // brotli
    std::size_t packedSize;
    std::size_t size; // decompressed
};

extern const AssetData kAssetData[];
extern const std::size_t kAssetCount;
