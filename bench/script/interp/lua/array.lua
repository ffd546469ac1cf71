local a = {}
for i = 0, 999 do a[#a + 1] = i end
local sum = 0
for r = 1, 3000 do
  for _, x in ipairs(a) do sum = (sum + x * 3) % 1000003 end
end
print(sum)
