#pragma once
// CloudStorageExample: the demonstration screen of the cloud-storage layer: an upload and a
// download button, a provider choice and a status text. It makes the manager on its own object
// when it starts. Main thread only.
#include <memory>
#include <string>

#include "engine/object/scene_object.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/storage/cloud_storage_config.h"

namespace vorne::CloudStoragePlugin::Examples {

class CloudStorageExample : public engine::Cloneable<CloudStorageExample> {
public:
    static constexpr const char* kConfigAsset = "CloudStorageConfig";

    std::shared_ptr<CloudStorageConfig> config;
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Button> uploadButton;
    engine::Ref<engine::ui::Button> downloadButton;
    engine::Ref<engine::ui::DropDown> providerDropdown;
    engine::Ref<CloudStorageManager> storageManager;

    void Start() override;
    // Shows message, or the current provider's record when message is empty.
    void UpdateStatusText(const std::string& message = {});
};

}  // namespace vorne::CloudStoragePlugin::Examples
