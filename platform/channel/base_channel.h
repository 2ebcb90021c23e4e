#pragma once
// The distribution channels: one class per publisher or store build. Every channel of this build
// is inert (no call reaches native code); they differ in their identity strings. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/java_bridge.h"

namespace vorne::GameChannel {

// An "object array" argument of the channel operations (the manager passes [url, saveName]).
using ChannelParams = std::vector<engine::JavaValue>;

class BaseChannel {
public:
    virtual ~BaseChannel() = default;

    virtual void Init() = 0;
    virtual void DataTrackInit() {}
    virtual std::string GetCompanyName() { return "morvex"; }
    virtual std::string GetBundleID() = 0;
    virtual std::string GetProductName() = 0;
    virtual bool IsInternalChannel() { return false; }
    virtual bool IsGooglePlay() { return false; }
    virtual void DownloadGame(const ChannelParams& paramList) = 0;
    virtual void InstallApk() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void Pay(const ChannelParams& paramList) = 0;
};

// The shared shape of this build's channels: empty operations, fixed identity strings.
class InertChannel : public BaseChannel {
public:
    void Init() override {}
    std::string GetBundleID() override { return std::string(bundleId_); }
    std::string GetProductName() override { return std::string(productName_); }
    bool IsInternalChannel() override { return true; }
    void DownloadGame(const ChannelParams&) override {}
    void InstallApk() override {}
    void Login() override {}
    void Logout() override {}
    void Pay(const ChannelParams&) override {}

protected:
    InertChannel(std::string_view bundleId, std::string_view productName)
        : bundleId_(bundleId), productName_(productName) {}

private:
    std::string_view bundleId_;
    std::string_view productName_;
};

class DevChannel : public InertChannel {
public:
    DevChannel() : InertChannel("com.morvex.mmo_dev", "morvex_mmo_dev") {}
};

class TestEnChannel : public InertChannel {
public:
    TestEnChannel() : InertChannel("com.morvex.mmo_en", "morvex_mmo_en") {}
};

class TestChannel : public InertChannel {
public:
    TestChannel() : InertChannel("com.morvex.mmo", "morvex_mmo") {}
};

// Never chosen by the manager; kept for the scripts that name it.
class TobrelChannel : public InertChannel {
public:
    TobrelChannel() : InertChannel("com.morvex.mmo_tobrel", "morvex_mmo") {}
};

enum class ChannelType { Test = 0, TestEn = 1, Dev = 2 };

}  // namespace vorne::GameChannel
