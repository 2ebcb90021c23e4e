-- Game-time accumulator shared by the demo's handlers.
local clock = { elapsed = 0.0, stopping = false }

function clock.Advance(dt)
    clock.elapsed = clock.elapsed + dt
end

return clock
