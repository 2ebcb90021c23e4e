// The boot's web-build path, driven directly: the version-info document names the script bundle,
// and a failed fetch is asked again 0.1 s of game time later until it succeeds.
#include <algorithm>
#include <memory>
#include <string>

#include "boot_fixture.h"
#include "engine/assets/bundle_format.h"
#include "engine/web/fake_transport.h"
#include "engine/web/web_transport.h"

namespace vorne_test {
namespace {

using vorne::Define;

class VersionInfo : public BootFixture {
protected:
    const std::string kInfoUrl = "http://cdn.local/versioninfo";

    void SetUp() override {
        BootFixture::SetUp();
        fake = std::make_shared<engine::FakeTransport>();
        engine::SetTransport(fake);
        const std::string module = "WEB_DRIVER = 'from driver_9f3a.ab'";
        const auto bundle = engine::WriteBundle(
            "driver_9f3a.ab",
            {{"DriverMain", "DriverMain.lua", engine::BundleEntryType::Text,
              std::vector<std::uint8_t>(module.begin(), module.end())}});
        content.Write("StreamingAssets/android/driver_9f3a.ab", std::string(bundle.begin(), bundle.end()));
        // The shipped driver.ab is missing: the ordinary driver load fails and runs nothing.
        Define::useLuaAB = true;
        main = Boot();
        Frame();
    }
    void TearDown() override {
        engine::SetTransport(nullptr);
        BootFixture::TearDown();
    }

    void Fetch() {
        engine::Ref<vorne::Main> self(main);
        vorne::ResourceManager::VorneWebRequestGet(
            kInfoUrl,
            [self](int id, const std::shared_ptr<engine::WebRequest>& r) {
                if (self.get()) self.get()->OnVersionInfoLoaded(id, r);
            },
            true);
    }
    std::size_t InfoRequests() const {
        const auto& all = fake->requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const engine::TransferOrder& o) { return o.url == kInfoUrl; }));
    }
    void Answer(const std::string& body) {
        engine::FakeResponse r;
        r.body.assign(body.begin(), body.end());
        fake->Respond(kInfoUrl, r);
    }
    // Frames as the program's fixed-step loop runs them: each once the file reads begun before
    // it have ended (the driver bundle is read from disk on a thread of its own).
    void Settle(int frames, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < frames; ++i) {
            engine::WaitForFileReads(30);
            Frame(dt);
        }
    }
    std::string WebDriver() {
        return Host()->GTable().Get<std::optional<std::string>>("WEB_DRIVER").value_or("");
    }

    std::shared_ptr<engine::FakeTransport> fake;
    vorne::Main* main = nullptr;
};

TEST_F(VersionInfo, TheDocumentNamesTheDriverBundle) {
    const std::string info = R"({"version":"2.0.1","driverCrc":"9f3a"})";
    Answer(info);
    Fetch();
    Settle(10);
    EXPECT_EQ(Define::strVersionInfoJson, info);
    EXPECT_EQ(WebDriver(), "from driver_9f3a.ab");
    EXPECT_TRUE(vorne::Main::ScriptsStarted());
    EXPECT_EQ(InfoRequests(), 1u);
}

TEST_F(VersionInfo, AFailedFetchIsAskedAgainAfterATenthOfASecond) {
    engine::FakeResponse refused;
    refused.refuse = true;
    refused.refuseError = "no route to the cdn";
    fake->Respond(kInfoUrl, refused);
    Fetch();
    for (int i = 0; i < 5 && !log.Contains(engine::LogLevel::Error, "no route to the cdn"); ++i) Frame(0.04f);
    ASSERT_TRUE(log.Contains(engine::LogLevel::Error, "no route to the cdn"));
    EXPECT_EQ(InfoRequests(), 1u);

    Frame(0.04f);
    Frame(0.04f);  // 0.08 s: not yet
    EXPECT_EQ(InfoRequests(), 1u);
    Frame(0.04f);  // 0.12 s
    EXPECT_EQ(InfoRequests(), 2u);

    // Still failing: once more after the next tenth of a second, then it succeeds.
    for (int i = 0; i < 10 && InfoRequests() < 3; ++i) Frame(0.04f);
    EXPECT_EQ(InfoRequests(), 3u);
    EXPECT_TRUE(WebDriver().empty());
    Answer(R"({"driverCrc":"9f3a"})");
    for (int i = 0; i < 20 && WebDriver().empty(); ++i) Settle(1, 0.04f);
    EXPECT_EQ(WebDriver(), "from driver_9f3a.ab");
    EXPECT_EQ(Define::strVersionInfoJson, R"({"driverCrc":"9f3a"})");
    const std::size_t asked = InfoRequests();
    Frames(10);
    EXPECT_EQ(InfoRequests(), asked) << "no retry after a success";
}

}  // namespace
}  // namespace vorne_test
