#include "shell/SettingDlg.h"

#include <array>
#include <string_view>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"
#include "platform/ui/CommonDialogs.h"
#include "skin/Buttons.h"
#include "skin/Resources.h"
#include "skin/ScrollBar.h"
#include "skin/Styles.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"
#include "views/AssemblyView.h"

namespace {

constexpr const char* kLayout = "setting_window";
constexpr const char* kSection = "GENERAL";
constexpr const char* kPreviewImage = "setting3d";
constexpr const char* kPreviewButton = "3d_setting_color_button";
constexpr const char* kPreviewStyle = "3d_setting_color_button_pic";
constexpr int kEventClick = 1;
constexpr int kEventDoubleClick = 0xF10;
constexpr std::size_t kMaxText = 255;

struct SliderSetting {
  const char* control;
  const char* key;
  int CGlobalInfor::*value;
};
constexpr std::array<SliderSetting, 4> kSliders = {{
    {"slider_element_assemble_speed", "PARTASM", &CGlobalInfor::m_partAsmFrames},
    {"slider_element_disassemble_speed", "PARTDISASM", &CGlobalInfor::m_partDisasmFrames},
    {"slider_component_assemble_speed", "COMPASM", &CGlobalInfor::m_compAsmFrames},
    {"slider_component_disassemble_speed", "COMPDISASM", &CGlobalInfor::m_compDisasmFrames},
}};

struct CheckSetting {
  const char* control;
  const char* key;
  bool CGlobalInfor::*value;
  bool byDefault;
};
constexpr std::array<CheckSetting, 4> kChecks = {{
    {"load_model", "INITLOADMODEL", &CGlobalInfor::m_initLoadModel, false},
    {"show_tooltip_3d", "SHOWTIP", &CGlobalInfor::m_showTip, true},
    {"show_animate", "ANIMINASSEMBLY", &CGlobalInfor::m_animInAssembly, true},
    {"show_used_tool", "SHOWTOOLINASSEMBLY", &CGlobalInfor::m_showToolInAssembly, true},
}};

struct ColorSetting {
  const char* group;
  const char* button;
  const char* key;
  COLORREF CGlobalInfor::*value;
  COLORREF byDefault;
};
constexpr std::array<ColorSetting, 3> kColors = {{
    {"normal_msg_button", "normal_color_button", "MSGNORMAL", &CGlobalInfor::m_msgNormalColor, RGB(0, 198, 0)},
    {"warning_msg_button", "warning_color_button", "MSGWARING", &CGlobalInfor::m_msgWarningColor, RGB(198, 198, 0)},
    {"error_msg_button", "error_color_button", "MSGERROR", &CGlobalInfor::m_msgErrorColor, RGB(255, 0, 0)},
}};

constexpr COLORREF kDefaultTop = RGB(32, 48, 64);
constexpr COLORREF kDefaultBottom = RGB(180, 255, 255);

struct TextSetting {
  const char* control;
  const char* section;
  const char* key;
};
constexpr TextSetting kTexts[] = {
    {"normal_setting", "IDD_CONFIG", "ID_TREE_ITEM1"},
    {"3d_setting", "IDD_CONFIG", "ID_TREE_ITEM2"},
    {"animate_setting", "IDD_CONFIG", "ID_TREE_ITEM3"},
    {"msg_setting", "IDD_CONFIG", "ID_TREE_ITEM4"},
    {"normal_setting_tabpage", "IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_TIP"},
    {"load_model", "IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK1"},
    {"show_tooltip_3d", "IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK2"},
    {"show_animate", "IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK3"},
    {"show_used_tool", "IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK4"},
    {"3d_setting_tabpage", "IDD_CONFIG_3DVPAGE", "IDC_CONFIG_3DVPAGE_TIP"},
    {"3d_setting_color_button", "IDD_CONFIG_3DVPAGE", "IDC_CONFIG_3DVPAGE_TIP1"},
    {"animate_setting_tabpage", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_TIP"},
    {"slider_element_assemble_speed_desc", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_ASSPARTS"},
    {"slider_element_assemble_speed_desc_1", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC10"},
    {"slider_element_assemble_speed_desc_2", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC11"},
    {"slider_element_disassemble_speed_desc", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_DISASSPARTS"},
    {"slider_element_disassemble_speed_desc_1", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC12"},
    {"slider_element_disassemble_speed_desc_2", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC13"},
    {"slider_component_assemble_speed_desc", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_ASSCOMPS"},
    {"slider_component_assemble_speed_desc_1", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC14"},
    {"slider_component_assemble_speed_desc_2", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC15"},
    {"slider_component_disassemble_speed_desc", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_DISASSCOMPS"},
    {"slider_component_disassemble_speed_desc_1", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC16"},
    {"slider_component_disassemble_speed_desc_2", "IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC17"},
    {"msg_setting_tabpage", "IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_TIP"},
    {"normal_msg_desc", "IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_NORMALS"},
    {"warning_msg_desc", "IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_COMERRS"},
    {"error_msg_desc", "IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_COMERR1S"},
    {"button_default", "IDD_CONFIG", "IDC_CONFIG_DEFAULT"},
    {"button_ok", "IDD_CONFIG", "IDOK"},
    {"button_cancel", "IDD_CONFIG", "IDCANCEL"},
};

duResManager* Resources() {
  return duWindowManager::Exists() ? duWindowManager::Instance()->duGetResManager() : nullptr;
}

// The first style of the message colour group, when it is a filled rectangle.
duRectStyle* ColorStyle(const char* group) {
  duResManager* res = Resources();
  auto* styles = res ? dynamic_cast<duStyleGroup*>(res->duGetResObj(group, DU_RES_STYLEGROUP)) : nullptr;
  return styles ? dynamic_cast<duRectStyle*>(styles->GetStyle(0)) : nullptr;
}

void SetFill(duRectStyle* style, COLORREF color) {
  style->put_fillcolor(color);
  style->ReCreateHBrush();
}

// config.ini as the settings object reads it: the program folder's, with
// the user data folder's copy over it.
bool ReadConfig(CIniFile& ini) {
  ini.SetPath(g_pGlobalInfor->ConfigPath());
  bool read = ini.ReadFile();
  CIniFile user(g_pGlobalInfor->UserConfigPath());
  if (user.GetPath() != ini.GetPath() && user.ReadFile()) {
    for (const std::string& section : user.SectionNames())
      for (const std::string& key : user.KeyNames(section)) ini.SetValue(section, key, user.GetValue(section, key));
    read = true;
  }
  return read;
}

bool ChooseWithSystemDialog(COLORREF& color, CWnd* owner) {
  CColorDialog dialog(color, 0, owner);
  if (dialog.DoModal() != IDOK) return false;
  color = dialog.GetColor();
  return true;
}

void ApplyToMainView(bool redraw) {
  if (auto* view = dynamic_cast<CAssemblyView*>(g_pMainView)) view->ApplyBackgroundGradient(redraw);
}

}  // namespace

const duEventRow<CSettingDlg> CSettingDlg::kEvents[] = {
    {"button_default", kEventClick, &CSettingDlg::OnDefaultClicked},
    {"button_ok", kEventClick, &CSettingDlg::OnOkClicked},
    {"button_cancel", kEventClick, &CSettingDlg::OnCancelClicked},
    {"sysClose", kEventClick, &CSettingDlg::OnCancelClicked},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_chooseColor([this](COLORREF& color) { return ChooseWithSystemDialog(color, this); }),
      m_applyBackground(ApplyToMainView) {}

CSettingDlg::~CSettingDlg() = default;

duWindow* CSettingDlg::SkinWindow() const { return duFindWindow(m_hWnd); }

duPlugin* CSettingDlg::Control(const char* name) const {
  duWindow* window = SkinWindow();
  return window ? window->FindPlugin(name) : nullptr;
}

int CSettingDlg::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayout)) return -1;
  LoadSettingsIntoControls();
  ApplySettingTexts();
  return 0;
}

void CSettingDlg::OnDestroy() {
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
}

void CSettingDlg::LoadSettingsIntoControls() {
  for (const SliderSetting& s : kSliders)
    if (auto* slider = dynamic_cast<duSlider*>(Control(s.control))) slider->put_maxpos(kSliderMax);
  if (g_pGlobalInfor) {
    m_bgUp = g_pGlobalInfor->m_bgColorUp;
    m_bgDown = g_pGlobalInfor->m_bgColorDown;
    // What config.ini does not say, the settings in use say (their defaults
    // when there is no file).
    for (const SliderSetting& s : kSliders)
      if (auto* slider = dynamic_cast<duSlider*>(Control(s.control))) {
        const int value = g_pGlobalInfor->*s.value;
        slider->put_pos(value < 0 || value > kSliderMax ? 1 : value);
      }
    for (const CheckSetting& c : kChecks)
      if (auto* check = dynamic_cast<duCheckBox*>(Control(c.control))) check->put_checked(g_pGlobalInfor->*c.value);
  }
  CIniFile ini;
  const bool read = g_pGlobalInfor && ReadConfig(ini);
  if (read) {
    for (const ColorSetting& c : kColors) {
      COLORREF color = 0;
      duRectStyle* style = ColorStyle(c.group);
      if (style && ini.GetValueRGB(kSection, c.key, color)) SetFill(style, color);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    for (const SliderSetting& s : kSliders) {
      auto* slider = dynamic_cast<duSlider*>(Control(s.control));
      if (!slider || !ini.HasValue(kSection, s.key)) continue;
      const int value = ini.GetValueI(kSection, s.key);
      slider->put_pos(value < 0 || value > kSliderMax ? 1 : value);
    }
    for (const CheckSetting& c : kChecks) {
      auto* check = dynamic_cast<duCheckBox*>(Control(c.control));
      if (check && ini.HasValue(kSection, c.key)) check->put_checked(ini.GetValueI(kSection, c.key) > 0);
    }
    ini.GetValueRGB(kSection, "BGCOLORUP", m_bgUp);
    ini.GetValueRGB(kSection, "BGCOLORDOWN", m_bgDown);
  }
  for (std::size_t i = 0; i < kColors.size(); ++i) {
    duRectStyle* style = ColorStyle(kColors[i].group);
    m_haveOpeningColors[i] = style != nullptr;
    if (style) m_openingColors[i] = style->get_fillcolor();
  }
  if (read) UpdateBackgroundPreview();
}

void CSettingDlg::UpdateBackgroundPreview() {
  duResManager* res = Resources();
  auto* image = res ? dynamic_cast<duImage*>(res->duGetResObj(kPreviewImage, DU_RES_IMAGE)) : nullptr;
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  const int height = image->GetHeight();
  const int width = image->GetWidth();
  const auto channel = [height](int bottom, int top, int row) {
    return static_cast<std::uint8_t>(static_cast<float>(bottom) + static_cast<float>(row) *
                                                                      static_cast<float>(top - bottom) /
                                                                      static_cast<float>(height));
  };
  for (int row = 0; row < height; ++row) {
    std::uint8_t* bits = image->GetRowBits(row);
    if (!bits) continue;
    const std::uint8_t r = channel(GetRValue(m_bgDown), GetRValue(m_bgUp), row);
    const std::uint8_t g = channel(GetGValue(m_bgDown), GetGValue(m_bgUp), row);
    const std::uint8_t b = channel(GetBValue(m_bgDown), GetBValue(m_bgUp), row);
    for (int x = 0; x < width; ++x) {
      bits[3 * x] = b;
      bits[3 * x + 1] = g;
      bits[3 * x + 2] = r;
    }
  }
  if (duPlugin* button = Control(kPreviewButton)) {
    button->put_style(kPreviewStyle);
    button->Redraw();
  }
  if (m_applyBackground) m_applyBackground(false);
}

void CSettingDlg::ApplySettingTexts() {
  const std::string title = du::CutText(LangText().GetValue("IDD_CONFIG", "TITILE"), kMaxText);
  SetWindowText(title.c_str());
  if (duWindow* window = SkinWindow()) {
    window->put_text(title.c_str());
    window->Redraw();
  }
  for (const TextSetting& t : kTexts) {
    duPlugin* control = Control(t.control);
    if (!control) continue;
    control->put_text(du::CutText(LangText().GetValue(t.section, t.key), kMaxText).c_str());
    control->Redraw();
  }
}

LRESULT CSettingDlg::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  auto* source = reinterpret_cast<duPlugin*>(wParam);
  const auto* record = reinterpret_cast<const duNotifyRecord*>(lParam);
  if (!source || !record) return 0;
  if (record->id == kEventClick || record->id == kEventDoubleClick) {
    const std::string name = source->get_name() ? source->get_name() : "";
    if (name.find(kPreviewButton) != std::string::npos) {
      PickBackgroundColor(source);
    } else {
      for (const ColorSetting& c : kColors)
        if (qm::EqualsNoCase(name, c.button)) PickMessageColor(source, c.group);
    }
  }
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}

void CSettingDlg::PickBackgroundColor(duPlugin* button) {
  RECT rc{};
  button->GetRect(&rc);
  POINT pt;
  GetCursorPos(&pt);
  ::ScreenToClient(m_hWnd, &pt);
  COLORREF& target = pt.y >= (rc.top + rc.bottom) / 2 ? m_bgDown : m_bgUp;
  COLORREF color = target;
  if (m_chooseColor && m_chooseColor(color)) target = color;
  UpdateBackgroundPreview();
}

void CSettingDlg::PickMessageColor(duPlugin* button, const char* group) {
  duRectStyle* style = ColorStyle(group);
  COLORREF color = style ? style->get_fillcolor() : RGB(0, 0, 0);
  if (!m_chooseColor || !m_chooseColor(color) || !style) return;
  SetFill(style, color);
  button->put_style(group);
  button->Redraw();
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSettingDlg::OnDefaultClicked(duPlugin*, std::intptr_t, std::intptr_t) { RestoreDefaultSettings(); }

void CSettingDlg::OnOkClicked(duPlugin*, std::intptr_t, std::intptr_t) { SaveSettings(); }

void CSettingDlg::OnCancelClicked(duPlugin*, std::intptr_t, std::intptr_t) { OnCancel(); }

void CSettingDlg::RestoreDefaultSettings() {
  for (const SliderSetting& s : kSliders) {
    if (auto* slider = dynamic_cast<duSlider*>(Control(s.control))) {
      slider->put_pos(kDefaultSpeed);
      slider->Redraw();
    }
  }
  for (const CheckSetting& c : kChecks) {
    if (auto* check = dynamic_cast<duCheckBox*>(Control(c.control))) {
      check->put_checked(c.byDefault);
      check->Redraw();
    }
  }
  // The defaults stay in the window until OK takes them.
  m_bgUp = kDefaultTop;
  m_bgDown = kDefaultBottom;
  UpdateBackgroundPreview();
  for (const ColorSetting& c : kColors) {
    duRectStyle* style = ColorStyle(c.group);
    if (!style) continue;
    SetFill(style, c.byDefault);
    if (duPlugin* button = Control(c.button)) button->Redraw();
  }
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSettingDlg::SaveSettings() {
  if (g_pGlobalInfor) {
    CGlobalInfor& settings = *g_pGlobalInfor;
    for (const ColorSetting& c : kColors)
      if (duRectStyle* style = ColorStyle(c.group)) settings.*c.value = style->get_fillcolor();
    for (const SliderSetting& s : kSliders)
      if (auto* slider = dynamic_cast<duSlider*>(Control(s.control))) settings.*s.value = slider->get_pos();
    for (const CheckSetting& c : kChecks)
      if (auto* check = dynamic_cast<duCheckBox*>(Control(c.control))) settings.*c.value = check->get_checked() != 0;
    settings.m_bgColorUp = m_bgUp;
    settings.m_bgColorDown = m_bgDown;
    // Written over the file as it stands, so keys this window does not edit keep their values.
    settings.SaveGlobalSettings();
  }
  if (m_applyBackground) m_applyBackground(true);
  for (std::size_t i = 0; i < kColors.size(); ++i) m_haveOpeningColors[i] = false;
  EndDialog(IDOK);
}

void CSettingDlg::RestoreOpeningColors() {
  for (std::size_t i = 0; i < kColors.size(); ++i) {
    duRectStyle* style = m_haveOpeningColors[i] ? ColorStyle(kColors[i].group) : nullptr;
    if (style) SetFill(style, m_openingColors[i]);
    m_haveOpeningColors[i] = false;
  }
}

void CSettingDlg::OnCancel() {
  RestoreOpeningColors();
  CDialog::OnCancel();
}
