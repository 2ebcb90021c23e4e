-- A module required by DriverMain, to show the module loader at work.
local greeter = {}

function greeter.Hello(who)
    return "hello from demo.greeter, required by " .. who
end

return greeter
