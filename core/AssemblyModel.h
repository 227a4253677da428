#pragma once
// AssemblyModel: everything loaded from one model package, and the state of
// the assembly in progress. The arrays own their objects.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <V3d_View.hxx>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KVT {
class AssemblyObject;
class AssemblyStep;
class Component;
class LibraryPart;
class LibraryRef;
class ModelPart;
class ToolModel;
class ToolObject;
class ViewState;
}  // namespace KVT

struct AssemblyProcedure {
  std::vector<KVT::AssemblyStep*> steps;
  std::string name;
};

class AssemblyModel {
 public:
  AssemblyModel();
  ~AssemblyModel();
  AssemblyModel(const AssemblyModel&) = delete;
  AssemblyModel& operator=(const AssemblyModel&) = delete;

  // Every array empty, every pointer null, every counter 0, index -1.
  void Init();
  // Removes every displayed object and deletes every object; the shape set
  // is emptied as well.
  void Clear();
  void ClearParts();
  void ClearComponents();
  // Deletes the steps of every procedure and the procedure list, and empties
  // the current procedure.
  void ClearProcedures();
  void ClearTools();

  // Finders: ids compare without regard to case; the first match wins. Each
  // looks up an index that follows its array (see ObjectIndex).
  KVT::ToolObject* FindToolById(const std::string& id) const;
  KVT::ToolObject* FindToolByName(const std::string& name) const;
  KVT::ToolModel* FindToolModelById(const std::string& id) const;
  KVT::LibraryPart* FindLibraryPartById(const std::string& id) const;
  KVT::LibraryRef* FindLibraryRefById(const std::string& id) const;
  KVT::ViewState* FindViewState(const std::string& name) const;

  bool SelectProcedure(int index);

  // Finders and collectors over parts and components.
  KVT::AssemblyObject* FindObjectById(const std::string& id) const;
  // By the library part's id (byLibraryId) or by the part's own id.
  KVT::ModelPart* FindPart(const std::string& name, bool byLibraryId = false) const;
  KVT::ModelPart* FindPartByName(const std::string& displayName) const;
  KVT::Component* FindComponentById(const std::string& id) const;
  KVT::Component* FindComponentByName(const std::string& displayName) const;
  // The parts of a library element and the components of that id, in order.
  std::vector<KVT::AssemblyObject*> CollectByLibraryId(const std::string& id) const;
  std::vector<KVT::ModelPart*> CollectPartsByLibraryId(const std::string& id) const;
  std::vector<KVT::ModelPart*> CollectTopLevelParts() const;
  // Exact-case lookup used by the id lists of model and step files: the
  // first part with the id, else the first component.
  KVT::AssemblyObject* FindObjectByExactId(const std::string& id) const;

  // Display in the interactive context.
  bool DisplayObject(KVT::ModelPart* part, bool show, bool forPlayback);
  void DisplayComponent(KVT::Component* component, bool show, bool forPlayback);
  // Shows the parts in order: their shapes are bound first, then meshed
  // together, then displayed. A part whose shape cannot be bound is left
  // out, and with `stopAtFailure` so is every part after it; false when one
  // could not be bound.
  bool ShowParts(const std::vector<KVT::ModelPart*>& parts, bool forPlayback, bool stopAtFailure);
  void RedisplayManual();
  bool ShowByName(const std::string& name, bool show);
  void SetTranslucent(bool flag);
  void SetTranslucentByName(const std::string& name, bool flag);
  // The part whose displayed shape lies under the point.
  KVT::ModelPart* PickObject(const Handle(V3d_View) & view, int x, int y, bool showTip);
  // Hover text of the part that shows this shape; empty when none does.
  std::string GetObjectTip(const Handle(AIS_InteractiveObject) & shape) const;

  // Predicates over the state.
  bool AllShown() const;
  bool NoneShown() const;
  bool NoneAssembled() const;
  bool AllAssembled() const;
  bool AllComponentsDone() const;
  double GetAssembledRatio(int& assembled, int& total) const;
  int CountUnassembledParts(const std::string& elementId) const;
  int CountComponentUnassembled(const std::string& id) const;

  // Assembly rules. A refusal returns null or false with its text in
  // `message`; the caller shows it as a warning row.
  KVT::ModelPart* ChooseInstance(const std::string& elementId, const Handle(AIS_InteractiveObject) & picked,
                                 std::string& message);
  bool CheckTool(KVT::AssemblyObject* object, const std::string& heldToolId, std::string& message);
  bool CheckDependencies(KVT::AssemblyObject* object, std::string& message);
  KVT::ModelPart* CheckPartAssembly(const std::string& elementId, const Handle(AIS_InteractiveObject) & picked,
                                    const std::string& heldToolId, std::string& message);
  bool CheckComponentAssembly(KVT::Component* component, const Handle(AIS_InteractiveObject) & picked,
                              const std::string& heldToolId, std::string& message);
  bool HasAssemblableInstance(const KVT::LibraryPart* libraryPart) const;
  bool CanAssembleNow(const KVT::AssemblyObject* object) const;
  // The click that places the pending element: `pick` gives the candidate
  // shape under the pointer when the rules ask for it. True when something
  // was placed or handed to the assembly animation.
  using CandidatePicker = std::function<Handle(AIS_Shape)()>;
  bool ClickPlace(const std::string& elementId, const CandidatePicker& pick, const std::string& heldToolId);
  // Ends the current component once it is complete: DONE, released in the
  // library bar, its tree hidden, no component current. The completion text
  // goes to `message`; with `announce` it is shown at once, before the
  // release, as the animations do. False when nothing was completed.
  bool CompleteCurrentComponent(bool announce, std::string& message);
  // What can be placed next at the level of the placed object; the flag
  // becomes 1 when the text extends the newest message.
  std::string BuildAssemblableHint(const KVT::AssemblyObject* placed, int& appendFlag) const;

  // Candidates of a library element: parts of that library part (and
  // components of that id) that can be placed now. With `clearOthers` off
  // the marks of every other element's objects stay as they are.
  void MarkCandidates(const std::string& elementId, bool clearOthers = true);
  // After a mate ring was placed: each member ticked in the part list and
  // the candidates of its element recomputed, the other elements' kept.
  void ReportRingPlaced(KVT::ModelPart* part);
  void ShowCandidates(bool show);
  bool IsModelShape(const Handle(AIS_InteractiveObject) & object) const;
  Handle(AIS_Shape) PickAt(const Handle(V3d_View) & view, int x, int y);

  // Procedure playback and exploded view.
  // Playback of the current procedure: the step counter m_step and the
  // frame counter m_frame; a step of FRAMENUM n has FramesForStep frames,
  // its objects at the far end of their paths at frame 0 and in place at
  // the last frame.
  int FramesForStep(int step) const;
  bool PlaceStepFrame(int step, int frame);
  // One tick of the playback timer; false when the timer is to stop. While
  // the main view reports a camera flight it does nothing and gives true.
  bool PlaybackTick();
  bool StepForward();
  bool StepBackward();
  void RewindAssembly();
  void RewindDisassembly();
  bool UndoStep(int step);
  void CollectStartingParts(std::vector<KVT::ModelPart*>& out) const;
  void CollectFinalParts(std::vector<KVT::ModelPart*>& out) const;
  void PlaceComponentStepFrame(KVT::Component* component, KVT::Component* member, int frames, int frame);
  void HideComponentAnimated(KVT::Component* component);
  double GetPlaybackProgress(int& total, int& played) const;
  void RedisplayAnimated();
  void ClearHighlight();
  // The main view's playback commands and its playback timer message:
  // play, pause, stop, previous and next step set m_playbackState and start
  // the view's playback timer; OnPlaybackTimer returns false once the timer
  // has been stopped.
  void PlaySteps();
  void PauseSteps();
  void StopSteps();
  void PreviousStep();
  void NextStep();
  bool OnPlaybackTimer();
  int m_playbackState = 4229;  // qm::kPlaybackStop

  // Exploded view: entering saves the assembly state and shows every part
  // in place; leaving restores the state saved on entry.
  void ToggleExplodedView(bool on);
  int ExplodeFrames() const;
  // One explosion step for one part or (null) every part; false when over.
  bool ExplodeTick(KVT::ModelPart* part, bool restart);
  void ResetExplodeLocations();
  // The in-view explosion commands: animated (the view's explosion timer
  // then calls ExplodeTick(nullptr, false)) and at once.
  void StartAnimatedExplosion();
  void ShowStaticExplosion();

  // Take-off rules, hints, rapid load and unload, animations.
  // The objects outside the object that depend on it (for a component: on
  // anything of its tree), parts first, then components, in model order.
  void CollectDependents(const KVT::AssemblyObject* object, std::vector<KVT::AssemblyObject*>& out) const;
  // Takes off the shown part under the point with its mate ring, or the
  // outermost placed component that holds it. `object` receives what was
  // concerned (null when no shown part lies there); true when it came off
  // or was left to the take-off animation. A refusal is shown as a warning.
  bool TakeOffAt(const Handle(V3d_View) & view, int x, int y, const std::string& heldToolId,
                 KVT::AssemblyObject*& object);
  bool TakeOffPart(KVT::ModelPart* picked, const std::string& heldToolId, KVT::AssemblyObject*& object);
  // The right click that takes off what `pick` finds under the pointer;
  // false when no shown part lies there (the view then offers its view-slot
  // menu).
  using PartPicker = std::function<KVT::ModelPart*()>;
  bool ClickTakeOff(const PartPicker& pick, const std::string& heldToolId);
  // After a take-off: the single built component on screen is reopened
  // (current, no longer placed); with nothing shown no component is current.
  void SettleAfterTakeOff();
  // Opens a component for taking apart from its library icon.
  bool ShowComponentFromIcon(const std::string& componentId);
  // What can be taken off next at the current component's level (may be
  // empty).
  std::string BuildRemovableHint() const;
  // The one component that holds every assembled, shown part; null when
  // there are none, several, or a shown top-level part.
  KVT::Component* FindSingleAssembledComponent() const;
  // Builds (unbuilds) every unbuilt (built, unplaced) component of that id
  // or name at once; false when none matched.
  bool RapidLoad(const std::string& idOrName);
  bool RapidUnload(const std::string& idOrName);
  // Animation frames of placing or taking off the object.
  int AnimationFrames(const KVT::AssemblyObject* object, bool takeOff) const;
  // One tick of the assembly and the take-off animation of the moving
  // object; false when the animation has ended. StartTakeOff sets the
  // counter for a take-off.
  bool AssembleTick();
  bool StartTakeOff();
  bool TakeOffTick();
  // The hand tool of the moving object and where it is drawn at a frame;
  // false when it draws none.
  bool ToolPlacementAt(int frame, int frames, Handle(AIS_Shape) & tool, gp_Trsf& location) const;
  // Erases every hand tool's shape from the context.
  void HideTools();
  // Installs the core's hooks into the library catalogue (the opening of a
  // component from its icon); called at start-up.
  static void InstallCoreHooks();

  Handle(AIS_InteractiveContext) m_context;
  std::vector<KVT::ToolModel*> m_toolModels;
  std::vector<KVT::ToolObject*> m_tools;
  std::vector<KVT::LibraryPart*> m_libraryParts;
  std::vector<KVT::LibraryRef*> m_libraryRefs;
  std::vector<KVT::ViewState*> m_viewStates;
  std::vector<KVT::ModelPart*> m_parts;
  std::vector<KVT::Component*> m_components;
  AssemblyProcedure m_currentProcedure;
  std::vector<AssemblyProcedure> m_procedures;
  int m_currentProcedureIndex = -1;
  KVT::AssemblyObject* m_movingObject = nullptr;
  KVT::Component* m_currentComponent = nullptr;
  int m_allComponentsDone = 0;
  int m_frameCounter = 0;
  int m_step = 0;
  int m_frame = 0;
  int m_explodeCounter = 0;
  int m_hasExplodedView = 0;
  // The assembly state saved on entering the exploded view, until it is
  // left; empty otherwise.
  std::string m_explodeSavedState;

 private:
  struct FinderIndexes;
  std::unique_ptr<FinderIndexes> m_finders;
};
