/*
 * Builds and runs the MQTT publish page of a ladder instruction dialog. The constructor lays out
 * the broker/topic and publish groups and binds the topic, setup and publish-type events. InitPage
 * then loads the element's tags, topics, units, date/time stamps and interval into the controls.
 * OnTopicChanged and OnPublishTypeChanged write the chosen topic ID and publish type to the
 * element at once. OnApply checks and writes everything else before it hands over to the
 * logged-tags base. Element(), Slots() and SlotCount() reach the element and its logged-tag slots,
 * and each yields null when the page's element is not an MQTT publish element.
 */
#include "ladder/pages/MqttPublishPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/pages/EntryTable.h"
#include "networks/MqttConfiguration.h"
#include "platform/ui/WxString.h"

namespace {

// Each unit's code is stored as its item's client data. InitPage selects the item whose code
// matches the element's time unit, and OnApply reads the code back. When no code matches, no item
// is selected and OnApply keeps the stored unit.
constexpr std::array<std::pair<const char*, int>, 2> kMqttPublishUnits{{{"Minute", 4}, {"Hour", 5}}};

}  // namespace

CLadMqttPublishPage::CLadMqttPublishPage(wxWindow* book)
    : CLadLoggedTagsPage(book, kDialogId, new CLadMqttPublishListCtrl(), true)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* broker = new wxStaticBoxSizer(wxVERTICAL, this, "Broker and Topic");
    // FillTopics rewrites this text with the configured broker address and port.
    AddText(*broker, kIdBroker, "Publish to Broker: 255.255.255.255:65535");
    auto* topic = new wxBoxSizer(wxHORIZONTAL);
    AddText(*topic, wxID_ANY, "Topic");
    topic->Add(new wxChoice(this, kIdTopic, wxDefaultPosition, wxSize(260, -1)), 0, wxALL, 4);
    broker->Add(topic);
    AddText(*broker, kIdRetainQos, "Retain Message: Yes, QoS: At Least Once");
    broker->Add(new wxButton(this, kIdMqttSetup, "MQTT Setup"), 0, wxALL, 4);
    AddText(*broker, wxID_ANY, "00: Normal operation (No Errors)\n64: Done");
    AddText(*broker, wxID_ANY, "02: Connect failure\n04: Publish failure");
    top->Add(broker, 0, wxALL | wxEXPAND, 4);

    auto* publish = new wxStaticBoxSizer(wxVERTICAL, this, "Publish");
    publish->Add(CreateIntervalRow("Publish Type", kIdPublishType, "Publish Time-interval", kIdInterval, kIdUnit), 0,
                 wxALL, 4);
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    AddText(*tags, wxID_ANY, "Event/Enable Tag");
    tags->Add(new CTagComboBox(this, kIdEvent, wxSize(190, -1)));
    AddText(*tags, wxID_ANY, "Publish Status Tag");
    tags->Add(new CTagComboBox(this, kIdStatus, wxSize(190, -1)));
    publish->Add(tags, 0, wxALL, 4);
    auto* stamps = new wxBoxSizer(wxHORIZONTAL);
    stamps->Add(new wxCheckBox(this, kIdLogDate, "Log PLC Date"), 0, wxALL, 4);
    stamps->Add(new wxCheckBox(this, kIdLogTime, "Log PLC Time"), 0, wxALL, 4);
    AddText(*stamps, wxID_ANY, "With each record");
    publish->Add(stamps);
    top->Add(publish, 0, wxALL | wxEXPAND, 4);
    PageSizer().Add(top);
    PageSizer().Add(CreateTagSelection("For string tags > 40 char, only 40 char would be included in the value."), 0,
                    wxALL, 4);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTopicChanged(); }, kIdTopic);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMqttSetup(); }, kIdMqttSetup);
    // event.Skip lets the choice event go on to any other handler after the type has been written.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        OnPublishTypeChanged();
        event.Skip();
    }, kIdPublishType);
}

// A null result means the page holds some other element kind, and every method below checks for
// it.
CLadDrawMqttPublish* CLadMqttPublishPage::Element() const { return dynamic_cast<CLadDrawMqttPublish*>(m_pElement); }

std::array<CLadLoggedTag, kMaxLoggedTags>* CLadMqttPublishPage::Slots() const
{
    return Element() != nullptr ? &Element()->m_fields : nullptr;
}

uint8_t* CLadMqttPublishPage::SlotCount() const
{
    return Element() != nullptr ? &Element()->m_nFieldCount : nullptr;
}

void CLadMqttPublishPage::InitPage()
{
    CLadDrawMqttPublish* element = Element();
    if (element == nullptr)
        return;
    // Tag slot 0 is the event/enable tag and slot 1 is the status tag; OnApply validates them by
    // these indexes.
    m_pTagControl = &AddTagControl(2);
    m_pTagControl->BindCombo(0, &element->m_nEventTagId, 114, GetDlgItem(kIdEvent), "Event");
    m_pTagControl->BindCombo(1, &element->m_nStatusTagId, 97, GetDlgItem(kIdStatus), "Status");
    m_pTagControl->FillAllTagCombos();
    // FillTopics ends in OnTopicChanged, so the element's topic ID is rewritten here. If the
    // element's ID is no longer configured, the first topic's ID replaces it.
    FillTopics();
    FillEventTypes(kIdPublishType, element->m_nPublishType);
    if (auto* units = FindCtrl<wxChoice>(kIdUnit)) {
        for (const auto& [text, code] : kMqttPublishUnits) {
            const int item = units->Append(text, reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
            if (code == element->m_nTimeUnit)
                units->SetSelection(item);
        }
    }
    CheckDlgButton(kIdLogDate, element->m_bLogDate ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdLogTime, element->m_bLogTime ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemText(kIdInterval, FormatString("%d", static_cast<int>(element->m_nInterval)));
    // This runs after both the publish-type choice and the interval text are filled.
    ApplyIntervalRule(kIdPublishType, kIdInterval, kIdUnit);
    InitTagSelection(true);
}

void CLadMqttPublishPage::FillTopics()
{
    const CMqttConfiguration& configuration = GetMqttConfiguration();
    auto* topics = FindCtrl<wxChoice>(kIdTopic);
    if (topics == nullptr || Element() == nullptr)
        return;
    topics->Clear();
    // With no topics, -1 leaves nothing selected, so OnTopicChanged stores topic ID 0 and OnApply
    // refuses the page. Example: for topics with IDs 5 and 9, an element ID of 9 picks item 1,
    // while an ID of 7 picks item 0 and 5 is stored.
    int chosen = configuration.topics.empty() ? -1 : 0;
    for (const MqttTopic& topic : configuration.topics) {
        const int item = topics->Append(plat::ui::ToWx(topic.name));
        if (topic.topicId == Element()->m_nTopicId)
            chosen = item;
    }
    topics->SetSelection(chosen);
    // A programmatic SetSelection raises no wxEVT_CHOICE, so the handler is called directly to
    // show retain/QoS and store the ID.
    OnTopicChanged();
    SetDlgItemText(kIdBroker, FormatString("Publish to Broker: %s:%d", configuration.broker.address.c_str(),
                                           static_cast<int>(configuration.broker.port)));
}

void CLadMqttPublishPage::OnTopicChanged()
{
    CLadDrawMqttPublish* element = Element();
    if (element == nullptr)
        return;
    // Both are cleared first, so a missing or out-of-range selection leaves empty text and ID 0
    // rather than the previous topic's values.
    SetDlgItemText(kIdRetainQos, "");
    element->m_nTopicId = 0;
    const int item = GetDlgItemSel(kIdTopic);
    const std::vector<MqttTopic>& topics = GetMqttConfiguration().topics;
    // The choice index maps to the configuration's topics by position, because FillTopics appends
    // them in the same order.
    if (item < 0 || static_cast<size_t>(item) >= topics.size())
        return;
    const MqttTopic& topic = topics[static_cast<size_t>(item)];
    SetDlgItemText(kIdRetainQos, FormatString("Retain Message: %s, QoS: %s", topic.retain != 0 ? "Yes" : "No",
                                              topic.qos != 0 ? "At Least Once" : "At Most Once"));
    element->m_nTopicId = topic.topicId;
}

void CLadMqttPublishPage::OnMqttSetup()
{
    if (!HasMqttSetupEditor()) {
        theApp().AppMessageBox("\"MQTT Setup\" is not available in this version of the program.",
                               plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    GetMqttConfiguration().EditSetup();
    // Editing may add, remove or reorder topics, so the list is rebuilt. The element's topic stays
    // selected if its ID still exists.
    FillTopics();
}

void CLadMqttPublishPage::OnPublishTypeChanged()
{
    if (Element() != nullptr)
        Element()->m_nPublishType = static_cast<uint8_t>(std::clamp(GetDlgItemSel(kIdPublishType), 0, 3));
    ApplyIntervalRule(kIdPublishType, kIdInterval, kIdUnit);
}

bool CLadMqttPublishPage::OnApply()
{
    CLadDrawMqttPublish* element = Element();
    // Without an element, or when InitPage returned before creating the tag control, only the base
    // apply runs.
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadLoggedTagsPage::OnApply();
    if (element->m_nTopicId == 0) {
        LadderPageMessage("Please Select Topic.", plat::MB_ICONSTOP);
        FocusItem(kIdTopic);
        return false;
    }
    element->m_nPublishType = static_cast<uint8_t>(std::clamp(GetDlgItemSel(kIdPublishType), 0, 3));
    // The interval and its tag are reset on every apply. Only publish types 3 and above read an
    // interval again, so lower types end with 0 and no interval tag.
    element->m_nInterval = 0;
    ReleaseEntryTagUse(GetTagUtil(), element->m_nIntervalTagId);
    element->m_nIntervalTagId = 0;
    if (element->m_nPublishType >= 3 && !ReadInterval(kIdInterval, element->m_nInterval))
        return false;
    // The event and status tags are both validated before the logged-tag check runs.
    if (!m_pTagControl->ValidateTag(0, true) || !m_pTagControl->ValidateTag(1, true))
        return false;
    if (!CheckTagsChosen("Atleast one tag must be defined to Publish."))
        return false;
    element->m_bLogDate = IsDlgButtonChecked(kIdLogDate) == plat::ui::BST_CHECKED;
    element->m_bLogTime = IsDlgButtonChecked(kIdLogTime) == plat::ui::BST_CHECKED;
    // The unit code comes back from the item's client data. With nothing selected, the stored unit
    // is kept.
    if (auto* units = FindCtrl<wxChoice>(kIdUnit); units != nullptr && units->GetSelection() >= 0)
        element->m_nTimeUnit = static_cast<uint8_t>(
            reinterpret_cast<uintptr_t>(units->GetClientData(static_cast<unsigned>(units->GetSelection()))));
    if (!StoreDecimalPlaces())
        return false;
    ClearUnusedSlots();
    return CLadLoggedTagsPage::OnApply();
}
