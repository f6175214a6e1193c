// Behaviour graphs: the state machines that run the characters' decisions, built from condition and action
// tasks the game registers, over a blackboard of named variables. Include this header for the whole module.
//
// Pieces
//   Blackboard       (Blackboard.h)     named, typed variables on the character's object
//   ConditionTask    (ConditionTask.h)  a check: OnCheck -> bool
//   ActionTask       (ActionTask.h)     OnExecute / OnUpdate / OnStop, ends itself with EndAction(success)
//   TaskParameter<T> (GraphTask.h)      a task's input: a blackboard variable or a constant
//   TaskRegistry     (TaskRegistry.h)   task classes by the names graph files use
//   BehaviourGraph   (BehaviourGraph.h) a graph file, loaded and checked; shared read-only
//   GraphOwner       (GraphOwner.h)     one per character: starts, ticks and stops its graph
//
// Graph file (JSON; unknown fields are refused):
//   { "blackboard": [ {"name": "EnemyCtr", "type": "object"},                 // bool int float vector3 text object
//                     {"name": "interval", "type": "float", "value": 2} ],    // value: the start value if missing
//     "initialState": "Idle",                                               // else the first state
//     "anyState": [ {"to": "Dead", "condition": {...}} ],
//     "states": [
//       { "name": "Idle",
//         "actions": [ {"task": "StayTask", "parameters": {"characterCtr": {"variable": "EnemyCtr"}}} ],
//         "transitions": [
//           {"to": "Chase", "condition": {"task": "CheckChasePlayer", "parameters": {"enemyCtr": {"variable": "EnemyCtr"}}}},
//           {"to": "Roll", "condition": {"not": {...}}},
//           {"to": "Wait", "condition": {"all": [ {...}, {...} ]}},     // "any": [...] for OR
//           {"to": "Next", "onFinish": "success"} ] } ] }               // finished | success | failure
//   A parameter is {"variable": name} (bound) or a constant of the parameter's type (true, 3, 0.5, [x, y, z],
//   "text"); object parameters must be bound. A parameter left out keeps the task's default.
//   Refused at load, with the file name and the place of the fault: invalid JSON, no states, a duplicate state
//   or variable, an unknown state, task or parameter, an action task used as a condition or the reverse, a
//   binding to an undeclared variable, a variable or constant of the wrong type, an unbound object parameter,
//   an empty "all"/"any", conditions nested deeper than 32, an any-state transition without a condition or
//   with "onFinish".
//
// Running (GraphOwner)
//   StartBehaviour() enters the initial state at once and the graph ticks from then on, once per frame in the
//   owner's Update; a second StartBehaviour() stops the running graph (OnStop on its running actions) and enters
//   the initial state again. The task objects are made at the first start and kept across restarts (a task's
//   own fields carry over); they are dropped when another graph is set. Disabling or destroying the owner's
//   object stops the graph; enabling it again does not restart it.
//   Entering a state: the running actions of the state left get OnStop, in declared order; then each action of
//   the new state, in declared order, becomes running and gets OnExecute. A state without actions is finished
//   as soon as it is entered.
//   One tick, in this order (the order is gameplay: conditions may draw random numbers or change the character):
//     1. The any-state transitions, in declared order; those leading to the current state are skipped without
//        asking their condition.
//     2. If none was taken: the current state's transitions, in declared order. A transition with "onFinish" is
//        only considered once every action of the state has ended (with success for "success", with at least
//        one failure for "failure"), and is then taken when it has no condition or its condition holds. A
//        transition without "onFinish" and without a condition waits for the state to finish.
//     The first transition whose condition holds is taken and no later condition is asked. "not" negates;
//     "all" stops at the first false, "any" at the first true. At most one transition is taken per tick.
//     3. If a transition was taken, the new state is entered (above).
//     4. The running actions of the current state get OnUpdate, in declared order; this includes actions started
//        in this tick's step 3, but not an action that ended in its OnExecute.
//   A task that changes the graph (TriggerState, FinishCurrentState, StopBehaviour, StartBehaviour) ends the
//   tick's remaining steps; the change takes effect at once. Changes asked for inside an OnStop are refused.
//   A task step that throws is logged; a condition then counts as false, an action ends with failure.
#pragma once

#include "platform/graph/ActionTask.h"
#include "platform/graph/BehaviourGraph.h"
#include "platform/graph/Blackboard.h"
#include "platform/graph/ConditionTask.h"
#include "platform/graph/GraphOwner.h"
#include "platform/graph/GraphTask.h"
#include "platform/graph/TaskRegistry.h"
