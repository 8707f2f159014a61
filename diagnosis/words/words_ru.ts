<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FaultWords</name>
    <message>
        <source>no pulse</source>
        <translation>нет импульса</translation>
    </message>
    <message>
        <source>not a trace</source>
        <translation>не осциллограмма</translation>
    </message>
    <message>
        <source>no opening seen</source>
        <translation>открытие не видно</translation>
    </message>
    <message>
        <source>opening point unclear</source>
        <translation>точка открытия неясна</translation>
    </message>
    <message>
        <source>opening point</source>
        <translation>точка открытия</translation>
    </message>
    <message>
        <source>peak</source>
        <translation>пик</translation>
    </message>
    <message>
        <source>shape</source>
        <translation>форма</translation>
    </message>
    <message>
        <source>curve clipped: measuring range</source>
        <translation>кривая обрезана: диапазон измерения</translation>
    </message>
</context>
</TS>
