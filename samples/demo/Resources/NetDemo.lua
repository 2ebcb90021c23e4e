-- The demo's optional connection: connects to the game server named by --server HOST:PORT,
-- sends a few messages framed with ByteBuffer (a 32-bit length, then the body), prints the
-- replies and ends the run. The loopback server echoes every frame back.
local Connector = Native.Connector
local ByteBuffer = Native.ByteBuffer
local State = Connector.SocketState

local MESSAGES = { "hello", "你好", "", "bye" }
local GIVE_UP_SECONDS = 10.0

local host, port = string.match(Native.Launch.server, "^%[?(.-)%]?:(%d+)$")
-- A TCP port is a whole number from 1 to 65535; anything else (even digits too many for an
-- integer) is a bad setting, not a number to format.
port = math.tointeger(tonumber(port))
if port and (port < 1 or port > 65535) then port = nil end
if host == "" then host = nil end

local finished = false
local connector = Connector()

local function finish(text)
    if finished then return end
    finished = true
    print(text)
    connector:Close()
    Native.Engine.Application.Quit()
end

-- A message body: a 16-bit message id, a 32-bit sequence number and the text.
local function encode(id, seq, text)
    local body = ByteBuffer()
    body:WriteShort(id)
    body:WriteInt(seq)
    body:WriteString(text)
    local bytes = body:ToBytes()
    body:Close()
    local frame = ByteBuffer()
    frame:WriteInt(#bytes)
    frame:WriteBytes(bytes)
    local framed = frame:ToBytes()
    frame:Close()
    return framed
end

local received = 0
connector._receiveCallback = function(bytes)
    local reader = ByteBuffer(bytes)
    local id, seq, text = reader:ReadShort(), reader:ReadInt(), reader:ReadString()
    reader:Close()
    received = received + 1
    print(string.format("net: reply %d of %d: id=%d seq=%d text=%q", received, #MESSAGES, id,
        seq, text))
    if received == #MESSAGES then
        finish("net: every reply came back, closing")
    end
end

connector._stateChangedCallback = function(state)
    print("net: state " .. state)
    if state == State.connected then
        for seq, text in ipairs(MESSAGES) do
            connector:Send(encode(1001, seq, text))
        end
        print(string.format("net: sent %d messages", #MESSAGES))
    elseif state == State.disconnected and not finished then
        finish("net: the connection ended before every reply came back")
    end
end

-- Give up when the server never answers. The network runs in real time whatever the frame
-- pacing (--fast runs frames back to back), so the wait is measured on the real clock.
local host_slots = Native.Main.Instance.LuaManager
local previous = host_slots._onUpdate
local Time = Native.Engine.Time
local started = Time.clockSeconds
host_slots._onUpdate = function(dt, unscaled)
    if previous then previous(dt, unscaled) end
    if Time.clockSeconds - started > GIVE_UP_SECONDS and not finished then
        finish("net: no answer from the server, giving up")
    end
end

if not host or not port then
    finish("net: --server wants HOST:PORT with a port from 1 to 65535, not " .. Native.Launch.server)
else
    print(string.format("net: connecting to %s:%d", host, port))
    connector:Init(8, 8, 64 * 1024)
    connector:Connect(host, port)
end
