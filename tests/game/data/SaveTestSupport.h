/*
 * Gives the save tests a throwaway data folder, raw file reads and writes, and a running device
 * with one StorageManager on it. EncryptForSave and DecryptSave take their pass phrase and keys
 * from a default SaveStoreConfig, so a test can plant a file for the store to load or look inside
 * one it wrote. A TempDir must outlive the StoreFixture built over its path, because its
 * destructor deletes the folder.
 */
#pragma once

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/AES.h"
#include "game/data/SaveStoreConfig.h"
#include "game/data/StorageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace pq::testing
{
// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::random_device seed;
        path = std::filesystem::temp_directory_path()
            / ("pennaquil-data-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string EncryptForSave(std::string_view json)
{
    const SaveStoreConfig config;
    return *AES::Encrypt(json, config.passPhrase, config.Keys());
}

inline std::string DecryptSave(const std::filesystem::path& file)
{
    const SaveStoreConfig config;
    // When decryption yields no value, the marker text makes a comparison fail with something
    // readable.
    return AES::Decrypt(ReadBytes(file), config.passPhrase, config.Keys()).value_or("<unreadable>");
}

// A device over a data folder with one save store on a persistent node, as the first scene makes it.
class StoreFixture
{
public:
    explicit StoreFixture(const std::filesystem::path& dataDir, uint64_t seed = 7)
        : device(DeviceOptions{.dataDir = dataDir, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = seed})
    {
        Device::Use(device);
        device.BeginCreationBatch();
        node = device.CreateNode("StorageManager");
        node->AddComponent<StorageManager>();
        device.EndCreationBatch();
        device.Step(1.0f / 60);
    }

    // Dereferences the current instance, so call it only while the node is alive.
    StorageManager& Store() { return *StorageManager::Instance(); }

    Device device;
    Node* node = nullptr;
};

inline std::filesystem::path SaveFolder(const std::filesystem::path& dataDir)
{
    return dataDir / "dat";
}
}
