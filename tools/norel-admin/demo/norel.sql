-- Demo estimates for the estimates database (norel.fdb).
--
-- Two estimates priced from the demo catalogue of service.sql, and one
-- estimate template. The parameter rows of every line are those the program
-- builds from the catalogue (own section parameters with their catalogue
-- numbers, note conditions numbered note + 10, notes of a type-2 parent
-- numbered note + 100), with the estimator's values already typed in and the
-- header's area, perimeter and counts copied into the rows of those kinds.
-- Value rows and all sums are left to the calculation.
--
-- Estimate 1/2026 has its general-provisions line (number 99); estimate
-- 2/2026 has none, so the first calculation appends one for each of its
-- collections.
--
-- Loader format: INSERT statements only, each ending with ";" at the end of a
-- line. The loader moves each generator past the largest key loaded here.

-- ---------------------------------------------------------------------------
-- Estimates
-- ---------------------------------------------------------------------------
INSERT INTO "Cost" ("ID_Cost", "Cost_Number", "Cost_Date", "Cust_Name", "Address", "Agreement", "Area", "Perimetr", "Sum", PDV, "Sum_Full", "Sum_Real", "Note", "Created", "Edited",
  "CountObject", "CountPoint", "Sum_Other", "Sum_Field", "Sum_Cameral", "fPDV", "fExpert", "fIndex", "fSumParam", "fEDP",
  "Cust_FIO", "Cust_Post", "Cust_Doc", "Cust_Address", "Cust_Phone", "Cust_eMail", "Termin", "DateFirst", "DateLast", "Sum_AdvPay",
  "TypePrivate", "TypeUses", "TypeTake", "Color", "DateFinish")
VALUES (1, '1/2026', DATE '2026-01-15', 'Коваленко Олена Петрівна',
  'Київська обл., Бучанський р-н, с. Гореничі, вул. Садова, 14',
  'Топографічне знімання, винесення меж і технічна документація із землеустрою щодо встановлення меж земельної ділянки в натурі (на місцевості)',
  2500, 210, NULL, NULL, NULL, NULL,
  'Замовниця просить передати документацію до 20 лютого 2026 року.
Польові роботи - взимку, ділянка забудована.',
  TIMESTAMP '2026-01-15 10:00:00', TIMESTAMP '2026-01-15 10:40:00',
  1, 6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  'Коваленко Олена Петрівна', NULL, NULL, 'Київська обл., м. Ірпінь, вул. Університетська, 2, кв. 17', '+380 67 123 45 67', 'o.kovalenko@example.com',
  '30 календарних днів', DATE '2026-01-19', DATE '2026-02-18', 5000,
  'приватна', 'для будівництва і обслуговування житлового будинку, господарських будівель і споруд (присадибна ділянка)', 'у власність',
  NULL, NULL);

INSERT INTO "Cost" ("ID_Cost", "Cost_Number", "Cost_Date", "Cust_Name", "Address", "Agreement", "Area", "Perimetr", "Sum", PDV, "Sum_Full", "Sum_Real", "Note", "Created", "Edited",
  "CountObject", "CountPoint", "Sum_Other", "Sum_Field", "Sum_Cameral", "fPDV", "fExpert", "fIndex", "fSumParam", "fEDP",
  "Cust_FIO", "Cust_Post", "Cust_Doc", "Cust_Address", "Cust_Phone", "Cust_eMail", "Termin", "DateFirst", "DateLast", "Sum_AdvPay",
  "TypePrivate", "TypeUses", "TypeTake", "Color", "DateFinish")
VALUES (2, '2/2026', DATE '2026-04-06', 'ТОВ "Агрофірма Колос"',
  'Київська обл., Фастівський р-н, Борівська сільська рада, за межами населених пунктів',
  'Проект землеустрою щодо відведення двох земельних ділянок, винесення їх меж в натуру та технічна документація з нормативної грошової оцінки',
  38500, 1240, NULL, NULL, NULL, NULL, NULL,
  TIMESTAMP '2026-04-06 09:15:00', TIMESTAMP '2026-05-27 16:30:00',
  2, 14, NULL, NULL, NULL, 'T', 'F', 'T', NULL, 'F',
  'Мельник Андрій Васильович', 'директора', 'статуту', 'Київська обл., м. Фастів, вул. Соборна, 45', '+380 44 555 12 34', 'office@kolos-agro.example.com',
  '45 календарних днів', DATE '2026-04-13', DATE '2026-05-29', 20000,
  'державна', 'для ведення товарного сільськогосподарського виробництва', 'в оренду',
  12648384, DATE '2026-05-27');

-- ---------------------------------------------------------------------------
-- Collections used by each estimate
-- ---------------------------------------------------------------------------
INSERT INTO "CostSrv" ("ID_CostSrv", "ID_Cost", "ID_Service", "Number", "Name")
VALUES (1, 1, 1, 1, 'Збірник цін на топографо-геодезичні та землевпорядні роботи (демонстраційний)');
INSERT INTO "CostSrv" ("ID_CostSrv", "ID_Cost", "ID_Service", "Number", "Name")
VALUES (2, 2, 1, 1, 'Збірник цін на топографо-геодезичні та землевпорядні роботи (демонстраційний)');
INSERT INTO "CostSrv" ("ID_CostSrv", "ID_Cost", "ID_Service", "Number", "Name")
VALUES (3, 2, 2, 2, 'Збірник цін на роботи з грошової оцінки земель (демонстраційний)');

-- ---------------------------------------------------------------------------
-- Section lines
-- ---------------------------------------------------------------------------
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (1, 1, 1, 1, 4, 0, 'Топографічне знімання земельної ділянки в масштабах 1:500 та 1:1000', NULL);
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (2, 1, 2, 1, 5, 0, 'Винесення в натуру (на місцевість) меж земельної ділянки', NULL);
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (3, 1, 3, 1, 8, 0, 'Технічна документація із землеустрою щодо встановлення (відновлення) меж земельної ділянки в натурі (на місцевості)', 'Документація в п''яти примірниках, виготовлення у скорочений строк');
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (4, 1, 99, 1, 2, 1, 'Загальні положення (організація і ліквідація робіт, внутрішній транспорт, відрядження)', NULL);
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (5, 2, 1, 1, 9, 0, 'Проект землеустрою щодо відведення земельної ділянки', NULL);
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (6, 2, 2, 1, 5, 0, 'Винесення в натуру (на місцевість) меж земельної ділянки', 'Дві суміжні ділянки, 14 межових знаків');
INSERT INTO "CostLnk" ("ID_CostLnk", "ID_Cost", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note")
VALUES (7, 2, 1, 2, 13, 0, 'Технічна документація з нормативної грошової оцінки земельної ділянки', NULL);

-- ---------------------------------------------------------------------------
-- Parameter rows. "ID_TypeKof" 1 marks the coefficient row of a variable
-- note; "ID_ServiceList" names the parent section whose note gave the row,
-- 0 for the line's own section.
-- ---------------------------------------------------------------------------
-- line 1: topographic survey, category III, scale 1:500, 0.25 ha, winter,
-- 35 % built-up
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (1, 1, 6, 1, 'Категорія складності робіт', 3, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (2, 1, 7, 2, 'Масштаб знімання', 500, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (3, 1, 1, 3, 'Площа земельної ділянки, га', 0.25, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (4, 1, 10, 11, 'Роботи в зимовий період', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (5, 1, 14, 11, 'Залісеність території', 0, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (6, 1, 13, 12, 'Відсоток забудови території', 35, NULL, 0);
-- line 2: setting out, category II, 6 marks, built-up with the coefficient
-- raised to 1.25, winter, perimeter 210 m
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (7, 2, 6, 1, 'Категорія складності робіт', 2, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (8, 2, 5, 2, 'Кількість межових знаків', 6, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (9, 2, 11, 12, 'Забудована територія', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (10, 2, 11, 12, 'Значення - Забудована територія', 1.25, 1, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (11, 2, 10, 13, 'Роботи в зимовий період', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (12, 2, 3, 14, 'Периметр земельної ділянки, м', 210, NULL, 0);
-- line 3: boundary documentation, category I, 2500 sq.m, one plot, two extra
-- copies, urgent (the last row comes from the note of parent section 7)
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (13, 3, 6, 1, 'Категорія складності робіт', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (14, 3, 2, 2, 'Площа земельної ділянки, кв.м', 2500, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (15, 3, 4, 4, 'Кількість земельних ділянок', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (16, 3, 9, 5, 'Кількість додаткових примірників документації', 2, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (17, 3, 12, 101, 'Термінове виконання робіт', 1, NULL, 7);
-- line 4: general provisions; the field-work sum is set by the calculation,
-- 12 km to the site, 650 UAH of travel expenses
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (18, 4, 15, 11, 'Вартість польових робіт', 0, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (19, 4, 8, 13, 'Відстань від бази до об''єкта робіт, км', 12, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (20, 4, 16, 15, 'Витрати на відрядження працівників', 0, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (21, 4, 16, 15, 'Значення - Витрати на відрядження працівників', 650, 1, 0);
-- line 5: land-allocation project, category II, 3.85 ha, two plots,
-- 40 % woodland, outside settlements
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (22, 5, 6, 1, 'Категорія складності робіт', 2, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (23, 5, 1, 2, 'Площа земельної ділянки, га', 3.85, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (24, 5, 4, 4, 'Кількість земельних ділянок', 2, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (25, 5, 14, 11, 'Залісеність території', 40, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (26, 5, 18, 12, 'Ділянка в межах населеного пункту', 0, NULL, 0);
-- line 6: setting out, category I, 14 marks, not built-up (coefficient left
-- at its default), summer, perimeter 1240 m
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (27, 6, 6, 1, 'Категорія складності робіт', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (28, 6, 5, 2, 'Кількість межових знаків', 14, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (29, 6, 11, 12, 'Забудована територія', 0, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (30, 6, 11, 12, 'Значення - Забудована територія', 1.2, 1, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (31, 6, 10, 13, 'Роботи в зимовий період', 0, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (32, 6, 3, 14, 'Периметр земельної ділянки, м', 1240, NULL, 0);
-- line 7: valuation documentation, category I, 3.85 ha, two plots, outside
-- settlements
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (33, 7, 6, 1, 'Категорія складності робіт', 1, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (34, 7, 1, 2, 'Площа земельної ділянки, га', 3.85, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (35, 7, 4, 4, 'Кількість земельних ділянок', 2, NULL, 0);
INSERT INTO "CostParam" ("ID_CostParam", "ID_CostLnk", "ID_TypeParameter", "Number", "Name", "PValue", "ID_TypeKof", "ID_ServiceList") VALUES (36, 7, 18, 11, 'Ділянка в межах населеного пункту', 0, NULL, 0);

-- ---------------------------------------------------------------------------
-- Free fields of the estimates
-- ---------------------------------------------------------------------------
INSERT INTO "CostField" ("ID_CostField", "ID_Cost", "Field01", "Field02", "Field03", "Field04")
VALUES (1, 1, '3221055400:01:012:0045', 'Петренко Ігор Васильович', 'Кваліфікаційний сертифікат інженера-землевпорядника № 012345', NULL);
INSERT INTO "CostField" ("ID_CostField", "ID_Cost", "Field01", "Field02", "Field03", "Field04")
VALUES (2, 2, '3224981200:05:001:0017, 3224981200:05:001:0018', 'Петренко Ігор Васильович', 'Кваліфікаційний сертифікат інженера-землевпорядника № 012345', 'Рішення Борівської сільської ради № 15/2026 від 12.03.2026');

-- ---------------------------------------------------------------------------
-- Estimate template
-- ---------------------------------------------------------------------------
INSERT INTO "ListService" ("ID_ListService", "Name", "Note", "ID_TypeUnit", "Created", "Edited")
VALUES (1, 'Встановлення меж земельної ділянки', 'Технічна документація та винесення меж в натуру для однієї ділянки', NULL, TIMESTAMP '2025-12-10 11:00:00', TIMESTAMP '2025-12-10 11:05:00');
INSERT INTO "ListServiceLnk" ("ID_ListServiceLnk", "ID_ListService", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note", "Created", "Edited")
VALUES (1, 1, 1, 1, 8, 0, 'Технічна документація із землеустрою щодо встановлення (відновлення) меж земельної ділянки в натурі (на місцевості)', NULL, TIMESTAMP '2025-12-10 11:02:00', TIMESTAMP '2025-12-10 11:02:00');
INSERT INTO "ListServiceLnk" ("ID_ListServiceLnk", "ID_ListService", "Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note", "Created", "Edited")
VALUES (2, 1, 2, 1, 5, 0, 'Винесення в натуру (на місцевість) меж земельної ділянки', NULL, TIMESTAMP '2025-12-10 11:04:00', TIMESTAMP '2025-12-10 11:04:00');
