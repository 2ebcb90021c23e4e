/*
 * Connects the screen's controls to one configuration and one manager. Start obtains the
 * configuration, adds the manager and then attaches the listeners; the buttons call the manager,
 * and the drop-down changes the selected provider. Screen and manager share the same configuration
 * object, so a choice made here decides which record the next upload or download uses.
 */
#include "platform/storage/cloud_storage_example.h"

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne::CloudStoragePlugin::Examples {

void CloudStorageExample::Start() {
    if (!config) config = CloudStorageConfig::LoadFromFile(kConfigAsset);
    // Returning here leaves the buttons and the drop-down without listeners and storageManager
    // empty.
    if (!config) {
        engine::Log::Error("无法加载云存储配置！请先使用编辑器工具创建配置。");
        if (engine::ui::Text* t = statusText.get()) t->set_text("错误：未找到配置文件");
        return;
    }
    CloudStorageManager* manager = sceneObject()->AddComponent<CloudStorageManager>();
    // The manager holds its own pointer to the configuration: changes inside the object reach it,
    // but assigning another object to this component's config later does not.
    manager->config = config;
    storageManager = manager;

    // The listeners outlive neither this component nor its manager.
    engine::Ref<CloudStorageExample> self(this);
    if (engine::ui::Button* b = uploadButton.get()) {
        // The listener captures a Ref, not this, and tests it on each click, because the button
        // may outlast the component.
        b->onClick.Add([self] {
            CloudStorageExample* e = self.get();
            if (!e) return;
            if (CloudStorageManager* m = e->storageManager.get()) m->UploadToCloud();
            e->UpdateStatusText("上传操作已启动");
        });
    }
    if (engine::ui::Button* b = downloadButton.get()) {
        b->onClick.Add([self] {
            CloudStorageExample* e = self.get();
            if (!e) return;
            if (CloudStorageManager* m = e->storageManager.get()) m->DownloadFromCloud();
            e->UpdateStatusText("下载操作已启动");
        });
    }
    if (engine::ui::DropDown* d = providerDropdown.get()) {
        d->ClearOptions();
        d->AddOptions({"阿里云", "华为云"});  // an entry's index is its provider value
        // The value is set quietly and before the listener is added, so showing the initial choice
        // does not count as a change by the user.
        d->SetValueQuietly(config->selectedProvider);
        d->RefreshShownValue();
        d->onValueChanged.Add([self](int index) {
            CloudStorageExample* e = self.get();
            if (!e || !e->config) return;
            // Index 1 stores HuaweiCloud, and the call below then shows the Huawei record.
            e->config->selectedProvider = index;
            e->UpdateStatusText();
        });
    }
    UpdateStatusText();
}

void CloudStorageExample::UpdateStatusText(const std::string& message) {
    engine::ui::Text* t = statusText.get();
    if (!t) return;
    // A message is shown without looking at the configuration, so it appears even when no record
    // is set.
    if (!message.empty()) {
        t->set_text(message);
        return;
    }
    auto record = config ? config->GetCurrentProviderConfig() : nullptr;
    if (!record || !record->credential || !record->storagePath) {
        t->set_text("云存储配置未设置！");
        return;
    }
    // Key id, endpoint and paths only: the secret is never shown.
    t->set_text(engine::Format("已连接到: {0}\n", CloudStorageConfig::ProviderName(config->selectedProvider)) +
                "Access Key ID: " + record->credential->accessKeyID + "\nEndpoint: " + record->credential->endpoint +
                "\n本地路径: " + record->storagePath->localPath + "\n远程路径: " + record->storagePath->remotePath);
}

}  // namespace vorne::CloudStoragePlugin::Examples
