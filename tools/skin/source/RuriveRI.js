// Script of the sample skin: called by the engine when its controls are
// created, when they fire events and when the skin changes.
var created = 0;

function demo_window_demo_window_OnCreate(window) {
  created = created + 1;
}

function layout_window_button1_MouseLUp(button, x, y) {
  winManager.OutputDebugString("button1 clicked at " + x + "," + y);
}

function OnSkinChange(oldResManager) {
  created = 0;
}
