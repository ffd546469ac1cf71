local i = 0; local sum = 0; local f = 0.5
while i < 10000000 do sum = (sum + i * 3) % 1000003; f = f * 1.0000001 + 0.25; i = i + 1 end
print(sum + f)
