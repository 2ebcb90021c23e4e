-- The demo's animator: the walking unit gets an animator whose looping walk clip carries an
-- animation event at its middle; the unit's AnimationEventSender hands each event to the script,
-- which logs the first few.
local E = Native.Engine

local demo = {}

demo.shown = 3

function demo.Start()
    local unit = require("DemoNav").unit or E.SceneObject.Find("Walker")
    if unit == nil then
        print("animator demo: no unit to animate")
        return demo
    end
    local walk = E.AnimClip("walk", 1.0)
    walk.looping = true
    walk:AddEvent(E.ClipEvent(0.5, "NotifyAnimationEvent", 1, 0.5, "footstep"))
    local controller = E.StateController("Walker")
    controller:AddState(controller:AddLayer("Base"), "Walk", walk)
    local animator = unit:AddComponent(E.Animator)
    animator.controller = controller
    Native.AnimationUtil.AddAnimatorOpt(animator)

    local heard = 0
    unit:AddComponent(Native.AnimationEventSender):SetAction(function(data)
        heard = heard + 1
        if heard <= demo.shown then
            print(string.format("animator event %d of %s: %s (int %d, float %.2f) at %.2f s", heard, unit.name,
                data.stringData, data.intData, data.floatData, E.Time.scaledElapsed))
        end
    end)
    print(string.format("animator on %s plays controller %s", unit.name, Native.AnimationUtil.OptGetName(animator)))
    demo.animator = animator
    return demo
end

return demo
