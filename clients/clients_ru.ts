<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>brx::ClientPage</name>
    <message>
        <source>This visit was stored without current curves: the scope showed none (the bench in Test mode shows them).</source>
        <translation>Визит сохранён без графиков тока: на осциллографе их не было (их показывает стенд в режиме Тест).</translation>
    </message>
</context>
</TS>
