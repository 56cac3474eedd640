#include <wx/wx.h>

class CTarvoApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Lumbrel", wxDefaultPosition, wxSize(1024, 768));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(CTarvoApp);

int RunLumbrel(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
