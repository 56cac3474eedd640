#pragma once
// The MQTT publish page: the topic of the project's MQTT configuration the
// values go to, when they are published, the event/enable and status tags,
// and the up to ten published tags.

#include "ladder/elements/MqttPublish.h"
#include "ladder/pages/LoggedTagsPage.h"

class CLadMqttPublishPage : public CLadLoggedTagsPage {
public:
    static constexpr int kDialogId = 871;
    static constexpr int kIdBroker = 3850;
    static constexpr int kIdTopic = 3851;
    static constexpr int kIdRetainQos = 3852;
    static constexpr int kIdMqttSetup = 3853;
    static constexpr int kIdPublishType = 3854;
    static constexpr int kIdInterval = 3855;
    static constexpr int kIdUnit = 3856;
    static constexpr int kIdEvent = 3857;
    static constexpr int kIdStatus = 3858;
    static constexpr int kIdLogDate = 3859;
    static constexpr int kIdLogTime = 3860;

    /// The available tags of the page.
    class CLadMqttPublishListCtrl : public CLadLoggedTagListCtrl {};

    explicit CLadMqttPublishPage(wxWindow* book);
    bool OnApply() override;

    [[nodiscard]] CLadDrawMqttPublish* Element() const;
    /// The topics and the broker of the configuration; the element's topic chosen, else the first.
    void FillTopics();
    /// The chosen topic's retain and QoS shown and its ID stored.
    void OnTopicChanged();
    /// "MQTT Setup": the configuration edited, then the topics filled again.
    void OnMqttSetup();
    /// The publish type was chosen: it is written at once, the interval follows it.
    void OnPublishTypeChanged();

protected:
    void InitPage() override;
    [[nodiscard]] std::array<CLadLoggedTag, kMaxLoggedTags>* Slots() const override;
    [[nodiscard]] uint8_t* SlotCount() const override;

private:
    CTagControl* m_pTagControl = nullptr;
};
