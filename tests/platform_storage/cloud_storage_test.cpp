// The cloud-storage configuration: the current provider's record, the logged upload and download,
// the stored form among the built-in resources, the demonstration screen, and the access key
// secret, which never reaches the log or the screen.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/device/resources.h"
#include "engine/object/scene_object.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "platform/storage/cloud_storage_config.h"
#include "platform/storage/cloud_storage_example.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/secret_log_guard.h"

namespace vorne {
namespace {

using namespace CloudStoragePlugin;

constexpr const char* kAlibabaSecret = "oss-Secret-7Hq2-LeaksNowhere";
constexpr const char* kHuaweiSecret = "obs-Secret-91Zx-LeaksNowhere";
constexpr const char* kClearSecret = "clear-Secret-In-The-Asset-55";
// The bools exist so that WatchSecret runs during static initialization, before a test can log
// anything.
const bool watchedAlibaba = vorne_test::WatchSecret(kAlibabaSecret);
const bool watchedHuawei = vorne_test::WatchSecret(kHuaweiSecret);
const bool watchedClear = vorne_test::WatchSecret(kClearSecret);

// The stored form names an environment variable for each secret and does not hold the secret. The
// two providers differ in every value, so a result taken from the wrong record is visible.
// Provider 1 is Huawei, which makes Huawei's record the current one after loading.
constexpr const char* kAsset = R"({
  "selectedProvider": 1,
  "alibabaCloudConfig": {"credential": {"accessKeyID": "ali-id", "endpoint": "ali.example", "accessKeySecretEnv": "VORNE_TEST_ALI_SECRET"},
                         "storagePath": {"localPath": "a/local.mp3", "remotePath": "a/remote.mp3"}},
  "huaweiCloudConfig": {"credential": {"accessKeyID": "hw-id", "endpoint": "hw.example", "accessKeySecretEnv": "VORNE_TEST_HW_SECRET"},
                        "storagePath": {"localPath": "h/local.jpg", "remotePath": "h/remote.jpg"}}
})";

// Drops the levels and keeps the order, so that a test can compare the whole log with a list; a
// missing, additional or misplaced line then fails.
std::vector<std::string> Texts(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& m : log.Messages()) out.push_back(m.text);
    return out;
}

// Writes the asset to a scratch folder, makes that folder the resource root and sets the variables
// the asset names. All of this precedes the test body, because loading looks up both the file and
// the secrets.
class CloudStorageTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        // The last argument, 1, replaces a value the variable may already have in the surrounding
        // process, so the comparison with the constant holds.
        setenv("VORNE_TEST_ALI_SECRET", kAlibabaSecret, 1);
        setenv("VORNE_TEST_HW_SECRET", kHuaweiSecret, 1);
        folder.Write("Resources/CloudStorageConfig.json", kAsset);
        // The root is shared by the whole process, and one test below points it elsewhere. Setting
        // it here before each test undoes that.
        engine::Resources::SetRoot(folder.At("Resources"));
    }
    void TearDown() override {
        unsetenv("VORNE_TEST_ALI_SECRET");
        unsetenv("VORNE_TEST_HW_SECRET");
    }
    // The asset is named without its folder or extension. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value, so a null result still reaches the
    // caller.
    std::shared_ptr<CloudStorageConfig> Loaded() {
        auto c = CloudStorageConfig::LoadFromFile("CloudStorageConfig");
        EXPECT_NE(c, nullptr);
        return c;
    }

    vorne_test::ScratchFolder folder{"cloud"};
};

TEST_F(CloudStorageTest, TheStoredFormLoadsWithTheSecretFromTheEnvironment) {
    auto c = Loaded();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->selectedProvider, 1);
    // Compares pointers: the current record is the object held in huaweiCloudConfig, not a copy,
    // so changes made through one are seen through the other.
    EXPECT_EQ(c->GetCurrentProviderConfig(), c->huaweiCloudConfig);
    EXPECT_EQ(c->credential()->accessKeyID, "hw-id");
    EXPECT_EQ(c->credential()->accessKeySecret, kHuaweiSecret);
    EXPECT_EQ(c->alibabaCloudConfig->credential->accessKeySecret, kAlibabaSecret);
    EXPECT_EQ(c->storagePath()->remotePath, "h/remote.jpg");
    // The record accessors follow the choice.
    c->selectedProvider = 0;
    EXPECT_EQ(c->credential()->endpoint, "ali.example");
    c->selectedProvider = 7;  // any other value is Huawei
    EXPECT_EQ(c->credential()->endpoint, "hw.example");
    auto path = std::make_shared<CloudStoragePath>(CloudStoragePath{"x", "y"});
    // selectedProvider is still 7 here, so the setter writes to Huawei's record. It stores the
    // given pointer itself, which the next line checks.
    c->set_storagePath(path);
    EXPECT_EQ(c->huaweiCloudConfig->storagePath, path);
    EXPECT_EQ(CloudStorageConfig::LoadFromFile("Missing"), nullptr);
}

TEST_F(CloudStorageTest, BadStoredFormsGiveNoConfigurationAndAClearLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    // The text breaks off inside the secret's string, before the closing quote. The parse error
    // must therefore be reported without quoting the text, as the secret is on the watch list.
    const std::string unterminated = std::string(R"({"alibabaCloudConfig": {"credential": {"accessKeySecret": ")") + kClearSecret;
    // A stored selectedProvider must be 0 or 1, and 2 is refused. That is stricter than the object
    // in memory, where the tests above and below set 7 and 3 and get Huawei. The lines name the
    // full path of the bad member, as in huaweiCloudConfig.credential.
    const Case cases[] = {
        {"", "is not JSON (error at byte 1)"},
        {unterminated.c_str(), "is not JSON"},
        {"[1]", "is not a configuration: the text is not a JSON object"},
        {R"({"selectedProvider": "1"})", "selectedProvider is not an integer"},
        {R"({"selectedProvider": 2})", "selectedProvider is neither 0 nor 1"},
        {R"({"huaweiCloudConfig": 3})", "huaweiCloudConfig is not an object"},
        {R"({"huaweiCloudConfig": {"credential": []}})", "huaweiCloudConfig.credential is not an object"},
        {R"({"alibabaCloudConfig": {"storagePath": {"localPath": 5}}})", "is not a configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        EXPECT_EQ(CloudStorageConfig::FromText(c.text, "bad"), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line)) << ::testing::PrintToString(Texts(log));
    }
}

TEST_F(CloudStorageTest, ASecretStoredInClearIsRefused) {
    engine::LogCapture log;
    // Two different problems in one text: a secret in clear is dropped with an error, and an unset
    // variable gives a warning. Neither rejects the configuration, and the other members of the
    // same credential, here accessKeyID, are kept.
    auto c = CloudStorageConfig::FromText(
        std::string(R"({"alibabaCloudConfig": {"credential": {"accessKeyID": "k", "accessKeySecret": ")") + kClearSecret +
            R"("}}, "huaweiCloudConfig": {"credential": {"accessKeySecretEnv": "VORNE_TEST_UNSET_SECRET"}}})",
        "clear");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->alibabaCloudConfig->credential->accessKeySecret.empty());
    EXPECT_EQ(c->alibabaCloudConfig->credential->accessKeyID, "k");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "alibabaCloudConfig holds an access key secret in clear; it is ignored"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the environment variable VORNE_TEST_UNSET_SECRET is not set"));
}

TEST_F(CloudStorageTest, UploadAndDownloadLogWhatTheyWouldDo) {
    struct Case {
        int provider;
        bool upload;
        std::vector<std::string> lines;
    };
    // Upload reads local and writes remote; download swaps the two, so h/remote.jpg comes first
    // there. Provider 3 has no name and is logged as its number, while the paths, credentials and
    // final line are Huawei's. The credential line shows the ID and the endpoint and leaves out
    // the secret.
    const Case cases[] = {
        {1, true, {"正在使用 HuaweiCloud 上传文件", "从 h/local.jpg 上传到 h/remote.jpg",
                   "使用凭证: Access Key ID=hw-id, Endpoint=hw.example", "使用华为云API上传文件"}},
        {1, false, {"正在使用 HuaweiCloud 下载文件", "从 h/remote.jpg 下载到 h/local.jpg",
                    "使用凭证: Access Key ID=hw-id, Endpoint=hw.example", "使用华为云API下载文件"}},
        {0, true, {"正在使用 AlibabaCloud 上传文件", "从 a/local.mp3 上传到 a/remote.mp3",
                   "使用凭证: Access Key ID=ali-id, Endpoint=ali.example", "使用阿里云OSS上传文件"}},
        {0, false, {"正在使用 AlibabaCloud 下载文件", "从 a/remote.mp3 下载到 a/local.mp3",
                    "使用凭证: Access Key ID=ali-id, Endpoint=ali.example", "使用阿里云OSS下载文件"}},
        {3, true, {"正在使用 3 上传文件", "从 h/local.jpg 上传到 h/remote.jpg",
                   "使用凭证: Access Key ID=hw-id, Endpoint=hw.example", "使用华为云API上传文件"}},
    };
    auto* manager = engine::SceneObject::Create("storage")->AddComponent<CloudStorageManager>();
    manager->config = Loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        // The manager keeps the same configuration object throughout, so changing this one field
        // is enough to switch provider between rows.
        manager->config->selectedProvider = c.provider;
        engine::LogCapture log;
        c.upload ? manager->UploadToCloud() : manager->DownloadFromCloud();
        EXPECT_EQ(Texts(log), c.lines);
    }
}

TEST_F(CloudStorageTest, WithoutAConfigurationNothingRuns) {
    auto* manager = engine::SceneObject::Create("storage")->AddComponent<CloudStorageManager>();
    auto removed = std::make_shared<CloudStorageConfig>();
    removed->alibabaCloudConfig = nullptr;  // a script dropped the record
    // The first configuration is a null pointer, the second exists but lacks its Alibaba record.
    // Both give the same answer, one error line for each of the two calls, and nothing else is
    // logged.
    for (const auto& config : {std::shared_ptr<CloudStorageConfig>(), removed}) {
        manager->config = config;
        engine::LogCapture log;
        manager->UploadToCloud();
        manager->DownloadFromCloud();
        EXPECT_EQ(Texts(log), (std::vector<std::string>{"云存储配置未设置！", "云存储配置未设置！"}));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    }
}

TEST_F(CloudStorageTest, SaveToFileWritesNothingAndSaysSo) {
    auto c = Loaded();
    const std::string before = folder.Read("Resources/CloudStorageConfig.json");
    // A default-constructed iterator is the end of the walk, so the distance is the number of
    // files and folders at all depths. It catches a file saved under another name, which comparing
    // the asset's text would miss.
    const auto count = [&] {
        return std::distance(std::filesystem::recursive_directory_iterator(folder.path()),
                             std::filesystem::recursive_directory_iterator());
    };
    const auto files = count();
    engine::LogCapture log;
    c->SaveToFile();
    // The line announcing a saved configuration must not appear, since nothing is saved.
    EXPECT_FALSE(log.Contains("配置已保存到"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CloudStorageConfig.SaveToFile: nothing was written"));
    EXPECT_EQ(folder.Read("Resources/CloudStorageConfig.json"), before);
    EXPECT_EQ(count(), files);
}

// The demonstration screen with its status text, two buttons and the provider list.
struct Screen {
    engine::SceneObject* root = nullptr;
    engine::ui::Text* status = nullptr;
    engine::ui::Button* upload = nullptr;
    engine::ui::Button* download = nullptr;
    engine::ui::DropDown* providers = nullptr;
    Examples::CloudStorageExample* example = nullptr;

    // Without controls the four pointers stay null in both the Screen and the component. The
    // component's fields are filled in before the caller steps a frame, which is when the
    // component sets itself up.
    static Screen Make(bool withControls) {
        Screen s;
        s.root = engine::ui::CreateElement("CloudStorageExample");
        s.example = s.root->AddComponent<Examples::CloudStorageExample>();
        if (withControls) {
            s.status = engine::ui::CreateElement("status", s.root->transform())->AddComponent<engine::ui::Text>();
            s.upload = engine::ui::CreateElement("upload", s.root->transform())->AddComponent<engine::ui::Button>();
            s.download = engine::ui::CreateElement("download", s.root->transform())->AddComponent<engine::ui::Button>();
            s.providers = engine::ui::CreateElement("providers", s.root->transform())->AddComponent<engine::ui::DropDown>();
            s.example->statusText = s.status;
            s.example->uploadButton = s.upload;
            s.example->downloadButton = s.download;
            s.example->providerDropdown = s.providers;
        }
        return s;
    }
};

TEST_F(CloudStorageTest, TheDemonstrationDrivesTheManager) {
    Screen s = Screen::Make(true);
    // Giving the component a configuration before its first frame makes it use this one, with
    // Alibaba chosen, where the asset on its own would select Huawei.
    s.example->config = Loaded();
    s.example->config->selectedProvider = 0;
    Frame();
    ASSERT_NE(s.example->storageManager.get(), nullptr);
    EXPECT_EQ(s.example->storageManager->sceneObject(), s.root);
    EXPECT_EQ(s.status->text(),
              "已连接到: AlibabaCloud\nAccess Key ID: ali-id\nEndpoint: ali.example\n本地路径: a/local.mp3\n远程路径: a/remote.mp3");
    ASSERT_EQ(s.providers->options().size(), 2u);
    EXPECT_EQ(s.providers->options()[0].text, "阿里云");
    EXPECT_EQ(s.providers->options()[1].text, "华为云");
    EXPECT_EQ(s.providers->value(), 0);

    // Setting the value acts like a user's choice: the list's listener changes selectedProvider
    // and rewrites the status text, without another frame.
    s.providers->set_value(1);
    EXPECT_EQ(s.example->config->selectedProvider, 1);
    EXPECT_EQ(s.status->text(),
              "已连接到: HuaweiCloud\nAccess Key ID: hw-id\nEndpoint: hw.example\n本地路径: h/local.jpg\n远程路径: h/remote.jpg");
    {
        engine::LogCapture log;
        // Runs the button's listeners directly. The status text shows that the screen reacted, and
        // the Huawei line in the log shows that the manager saw the provider picked in the list.
        s.upload->onClick();
        EXPECT_EQ(s.status->text(), "上传操作已启动");
        EXPECT_TRUE(log.Contains("使用华为云API上传文件"));
    }
    {
        engine::LogCapture log;
        s.download->onClick();
        EXPECT_EQ(s.status->text(), "下载操作已启动");
        EXPECT_TRUE(log.Contains("使用华为云API下载文件"));
    }
    // Listeners left on controls that outlive the screen do nothing.
    engine::Object::DestroyNow(s.example);
    engine::LogCapture log;
    s.upload->onClick();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CloudStorageTest, TheDemonstrationLoadsTheBuiltInAssetOrReportsItsAbsence) {
    Screen loaded = Screen::Make(false);  // no controls: each step is skipped
    Frame();
    ASSERT_NE(loaded.example->config, nullptr);
    EXPECT_EQ(loaded.example->config->credential()->accessKeyID, "hw-id");
    EXPECT_NE(loaded.example->storageManager.get(), nullptr);

    // The first screen has already loaded its configuration, so the file can go now. The second
    // screen finds nothing on its first frame: it reports the error, and neither creates a manager
    // nor fills the provider list.
    std::filesystem::remove(folder.At("Resources/CloudStorageConfig.json"));
    Screen missing = Screen::Make(true);
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "无法加载云存储配置！请先使用编辑器工具创建配置。"));
    EXPECT_EQ(missing.status->text(), "错误：未找到配置文件");
    EXPECT_EQ(missing.example->storageManager.get(), nullptr);
    EXPECT_EQ(missing.providers->options().size(), 0u);
}

TEST_F(CloudStorageTest, TheShippedAssetIsAConfigurationWithoutSecrets) {
    // Starts from this source file and climbs two folders to reach the samples. It depends on
    // __FILE__ being a path that can be opened from the directory the test runs in.
    const auto demo = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "samples" / "demo" / "Resources";
    engine::Resources::SetRoot(demo.string());
    engine::LogCapture log;
    auto c = CloudStorageConfig::LoadFromFile("CloudStorageConfig");
    ASSERT_NE(c, nullptr);
    // A secret stored in clear would be logged as an error, so a count of zero also proves that
    // the asset holds none. Warnings about unset variables are not counted.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(c->selectedProvider, 0);
    EXPECT_FALSE(c->alibabaCloudConfig->credential->accessKeyID.empty());
    EXPECT_FALSE(c->huaweiCloudConfig->storagePath->remotePath.empty());
}

TEST_F(CloudStorageTest, TheScriptsSeeTheLayer) {
    script::Env env;
    RegisterShellBindings(env);
    // The assignments through c.credential act on the current record, which is Alibaba's once the
    // provider is set. First a member of it is changed, then the whole credential is replaced, so
    // alibabaCloudConfig ends up with the ID 'new'. The configuration in fresh is separate and
    // keeps its empty strings.
    vorne_test::ExpectLuaCases(env, R"(
        local P = Native.CloudStoragePlugin
        c = P.CloudStorageConfig.LoadFromFile('CloudStorageConfig')
        fresh = P.CloudStorageConfig()
        c.selectedProvider = P.CloudStorageConfig.CloudProvider.AlibabaCloud
        c.credential.accessKeyID = 'changed'
        go = Native.Engine.SceneObject('storage')
        m = go:AddComponent(P.CloudStorageManager)
        m.config = c
        m:UploadToCloud()
        cred = P.CloudStorageCredential()
        cred.accessKeyID = 'new'
        c.credential = cred
    )", {
        {"the asset loads", "c ~= nil"},
        {"the enumeration", "Native.CloudStoragePlugin.CloudStorageConfig.CloudProvider.HuaweiCloud == 1"},
        {"fresh records are empty", "fresh.alibabaCloudConfig.credential.accessKeyID == '' and fresh.huaweiCloudConfig.storagePath.localPath == ''"},
        {"records are shared, not copied", "c.alibabaCloudConfig.credential.accessKeyID == 'new'"},
        {"the current record", "c:GetCurrentProviderConfig() == c.alibabaCloudConfig"},
        {"missing assets are nil", "Native.CloudStoragePlugin.CloudStorageConfig.LoadFromFile('nothing') == nil"},
        {"SaveToFile exists", "pcall(c.SaveToFile, c)"},
    });
}

}  // namespace
}  // namespace vorne
