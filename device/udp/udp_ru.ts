<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>brx::UdpLink</name>
    <message>
        <source>The WiFi status link is off: UDP port %1 is not available.</source>
        <translation>Приём состояния стенда по WiFi отключён: порт UDP %1 недоступен.</translation>
    </message>
    <message>
        <source>UDP port %1 is held by another program: the WiFi status link is off. The program works on without it.</source>
        <translation>Порт UDP %1 занят другой программой: приём состояния стенда по WiFi отключён. Программа работает дальше без него.</translation>
    </message>
</context>
</TS>
