-- The object the script made is a table, as in member.lua; only the update is written out.
local o = {x = 0, y = 0}
local i = 0
while i < 10000000 do o.x = o.x + 1; i = i + 1 end
print(o.x)
