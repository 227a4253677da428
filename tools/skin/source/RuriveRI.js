// Script of the sample skin: called by the engine when its controls are
// created, when they fire events and when the skin changes.
var global = this;

// The show commands of winManager.ShowWindow.
var SW_MAXIMIZE = 3;
var SW_MINIMIZE = 6;
var SW_RESTORE = 9;

// Whether a host window (by handle) was maximised by its caption button.
var maximised = {};

// What the script did, for a named object "skinLog" when the host gives one.
function note(text) {
  if (typeof skinLog == "object") skinLog.text = skinLog.text + text + ";";
}

// The caption buttons of a layout: "sysMin" minimises the window, "sysMax"
// maximises it and restores it again, "sysClose" closes it.
function addCaptionButtons(windowName) {
  global[windowName + "_sysMin_MouseLUp"] = function (button, x, y) {
    winManager.ShowWindow(button.hwnd, SW_MINIMIZE);
    note(windowName + " minimise");
  };
  global[windowName + "_sysMax_MouseLUp"] = function (button, x, y) {
    var h = button.hwnd;
    var restore = maximised[h] === true;
    winManager.ShowWindow(h, restore ? SW_RESTORE : SW_MAXIMIZE);
    maximised[h] = !restore;
    note(windowName + (restore ? " restore" : " maximise"));
  };
  global[windowName + "_sysClose_MouseLUp"] = function (button, x, y) {
    winManager.DestroyWindow(button.hwnd);
    note(windowName + " close");
  };
}

var layouts = ["demo_window", "plain_window", "layout_window", "controls_buttons", "controls_simple",
               "controls_scroll", "controls_lists"];
for (var i = 0; i < layouts.length; i++) addCaptionButtons(layouts[i]);

function layout_window_button1_MouseLUp(button, x, y) {
  winManager.OutputDebugString("button1 clicked at " + x + "," + y);
}

// The control layouts: a disabled button, three list items, the panel
// node's members.
function controls_buttons_btn_grey_OnCreate(button) {
  button.disable = true;
}

function controls_lists_list_OnCreate(list) {
  list.InsertItem(-1, "Apple");
  list.InsertItem(-1, "Banana");
  list.InsertItem(-1, "Cherry");
}

function controls_lists_node_OnCreate(node) {
  node.AppendItem(node.GetPluginByName("member1"));
  node.AppendItem(node.GetPluginByName("member2"));
}

function OnSkinChange(oldResManager) {
  maximised = {};
}
