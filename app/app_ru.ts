<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>InstanceLock</name>
    <message>
        <source>BrX-Terminal is already running with the store in folder &quot;%1&quot;. Switch to its window; this copy ends.</source>
        <translation>BrX-Terminal уже работает с хранилищем в папке «%1». Перейдите в его окно; эта копия программы завершается.</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>Bench %1 on USB: no data from it</source>
        <translation>Стенд %1 на USB: данные от него не поступают</translation>
    </message>
    <message>
        <source>Bench %1 on USB</source>
        <translation>Стенд %1 подключён по USB</translation>
    </message>
    <message>
        <source>Bench on WiFi: its state is shown; the keys work only over USB</source>
        <translation>Стенд по WiFi: показывается его состояние; клавиши работают только по USB</translation>
    </message>
    <message>
        <source>No bench: connect the bench by USB; the keys do nothing until then</source>
        <translation>Стенд не подключён: подключите стенд по USB; до тех пор клавиши не действуют</translation>
    </message>
    <message>
        <source>Demo bench %1: simulated by the program, no real bench is connected</source>
        <translation>Демонстрационный стенд %1: его имитирует программа, настоящий стенд не подключён</translation>
    </message>
</context>
<context>
    <name>StoreSession</name>
    <message>
        <source>The places of the current client and etalon cannot be saved in &quot;%1&quot;.</source>
        <translation>Не удалось сохранить положение текущего клиента и эталона в «%1».</translation>
    </message>
</context>
<context>
    <name>brx::Backups</name>
    <message>
        <source>Backups</source>
        <translation>Резервные копии</translation>
    </message>
    <message>
        <source>Backups of the workshop&apos;s store</source>
        <translation>Резервные копии базы мастерской</translation>
    </message>
    <message>
        <source>Make a backup…</source>
        <translation>Сделать резервную копию…</translation>
    </message>
    <message>
        <source>Restore from a backup…</source>
        <translation>Восстановить из резервной копии…</translation>
    </message>
    <message>
        <source>Daily backups to keep…</source>
        <translation>Сколько хранить ежедневных копий…</translation>
    </message>
    <message>
        <source>Daily backup</source>
        <translation>Ежедневная копия</translation>
    </message>
    <message>
        <source>A backup or restore is under way; try again when it is over.</source>
        <translation>Идёт резервное копирование или восстановление; повторите, когда оно закончится.</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервная копия</translation>
    </message>
    <message>
        <source>The backup was saved in &quot;%1&quot;.</source>
        <translation>Резервная копия сохранена в «%1».</translation>
    </message>
    <message>
        <source>Checking the backup</source>
        <translation>Проверка резервной копии</translation>
    </message>
    <message>
        <source>Restore the store from the backup of %1?
It holds %2 clients, %3 visits and %4 etalons.
The store as it is now is kept as the backup &quot;%5&quot; first.</source>
        <translation>Восстановить базу из резервной копии от %1?
В ней клиентов: %2, посещений: %3, эталонов: %4.
Нынешняя база сначала будет сохранена как резервная копия «%5».</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>The store was restored from the backup of %1.</source>
        <translation>База восстановлена из резервной копии от %1.</translation>
    </message>
    <message>
        <source>The number of daily backups cannot be saved in the folder &quot;%1&quot;.</source>
        <translation>Число ежедневных копий нельзя сохранить в папке «%1».</translation>
    </message>
</context>
<context>
    <name>brx::FormMain</name>
    <message>
        <source>The workshop&apos;s tolerance %1 is no usable value: its default is used.</source>
        <translation>Допуск мастерской %1 задан непригодным значением: используется значение по умолчанию.</translation>
    </message>
    <message>
        <source>Export the visit</source>
        <translation>Экспорт визита</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Freeze</source>
        <translation>Стоп-кадр</translation>
    </message>
    <message>
        <source>Hold the scope still while the bench streams</source>
        <translation>Остановить картинку осциллографа, пока стенд продолжает передачу</translation>
    </message>
    <message>
        <source>Opening points</source>
        <translation>Точки открытия</translation>
    </message>
    <message>
        <source>Mark where each injector opens on its trace</source>
        <translation>Отметить на кривой каждой форсунки момент её открытия</translation>
    </message>
    <message>
        <source>Backups (*.brx-backup)</source>
        <translation>Резервные копии (*.brx-backup)</translation>
    </message>
    <message>
        <source>Make a backup</source>
        <translation>Сделать резервную копию</translation>
    </message>
    <message>
        <source>Restore from a backup</source>
        <translation>Восстановить из резервной копии</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Резервные копии</translation>
    </message>
    <message>
        <source>Daily backups to keep:</source>
        <translation>Сколько хранить ежедневных копий:</translation>
    </message>
</context>
</TS>
